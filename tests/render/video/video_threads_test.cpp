// Worker threads open and close preview videos while the main thread services,
// pauses and mutes every video: no video may be used after it was destroyed,
// and textures of videos destroyed elsewhere are freed on the main thread.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "video_fake_fixture.h"

namespace {

using VideoThreads = FakeVideoTest;

TEST_F(VideoThreads, WorkersCreateAndDestroyWhileTheMainThreadWalksTheSlots) {
  std::atomic<bool> stop{false};
  std::atomic<int> created{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&] {
      std::vector<Video*> mine;
      while (!stop) {
        if (Video* video = system->CreateVideo("song.vid", 27)) {
          ++created;
          video->Play();  // a preview starts at once
          mine.push_back(video);
        }
        if (mine.size() > 2 || (!mine.empty() && created % 3 == 0)) {
          system->DestroyVideo(mine.front());
          mine.erase(mine.begin());
        }
      }
      for (Video* video : mine) system->DestroyVideo(video);
    });
  }
  for (int frame = 0; frame < 20000 && (frame < 2000 || created < 300); ++frame) {
    system->ServiceVideos();
    system->PushPause();
    system->PopPause();
    if (frame % 50 == 0) system->MuteVideos();
    system->AnyPlaying();
    std::this_thread::yield();
  }
  stop = true;
  for (std::thread& worker : workers) worker.join();
  EXPECT_GT(created.load(), 0);
  EXPECT_EQ(system->VideoCount(), 0);
  // Workers made no textures; whatever was made on this thread is gone again.
  system->ServiceVideos();
  EXPECT_TRUE(device.textures.empty());
}

TEST_F(VideoThreads, ASlowOpenOnAWorkerDoesNotHoldUpTheMainThread) {
  std::promise<void> opening, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> armed{false};
  library.onOpen = [&] {
    if (!armed.exchange(false)) return;
    opening.set_value();
    released.wait();
  };
  Video* playing = Open();
  ASSERT_NE(playing, nullptr);
  armed = true;
  std::future<void> opened = opening.get_future();
  std::thread worker([&] { system->CreateVideo("song.vid", 27); });
  opened.wait();
  // While the worker is stuck in its open, the main thread's frame runs.
  auto frame = std::async(std::launch::async, [&] {
    system->ServiceVideos();
    playing->Play();
    playing->Draw(0, 0, 10, 10);
  });
  EXPECT_EQ(frame.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  release.set_value();
  worker.join();
  frame.wait();
  EXPECT_EQ(system->VideoCount(), 2);
}

// A looping movie's next copy opens on the video worker: however slow that
// open, the drawing thread keeps its last picture and never waits for it.
TEST_F(VideoThreads, ALoopsSlowReopenHappensOffTheDrawingThread) {
  library.defaults.frameCount = 100;
  library.defaults.rate = 25;
  auto* video = static_cast<VideoFixedFunc*>(Open(3 | kVideoFlagLoop));
  ASSERT_NE(video, nullptr);
  auto first = library.Last();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> openedOnDrawingThread{false};
  const std::thread::id drawing = std::this_thread::get_id();
  library.onOpen = [&] {
    if (std::this_thread::get_id() == drawing) openedOnDrawingThread = true;
    released.wait();
  };
  video->Play();
  first->current = 80;  // within the last two seconds: the copy is asked for
  video->Draw(0, 0, 10, 10);
  EXPECT_TRUE(video->IsLoopCopyPrepared());
  // The end comes while the copy is still opening: the frames go on, for
  // seconds if need be, and a movie waiting for its copy is no hung decoder.
  first->current = 100;
  first->decoderStuck = true;
  auto frames = std::async(std::launch::async, [&] {
    for (int i = 0; i < 5; ++i) {
      nowUs += 600000;
      system->ServiceVideos();
      video->Draw(0, 0, 10, 10);
    }
  });
  ASSERT_EQ(frames.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(recoveries, 0);
  EXPECT_TRUE(first->open) << "the old movie plays out until the copy is there";
  release.set_value();
  system->Worker().Drain();
  video->Draw(0, 0, 10, 10);
  system->Worker().Drain();
  EXPECT_FALSE(openedOnDrawingThread);
  auto second = library.Last();
  ASSERT_NE(second, first);
  EXPECT_FALSE(first->open) << "closed on the worker";
  EXPECT_TRUE(second->open);
  EXPECT_FALSE(second->paused);
  EXPECT_TRUE(video->IsPlaying());
  EXPECT_LT(video->GetTime(), 0.1);
  library.onOpen = nullptr;
}

// Destroyed while its next copy is still opening: the copy is closed when its
// open finishes, and nothing waits for it.
TEST_F(VideoThreads, AVideoDestroyedWhileItsCopyOpensLeavesNothingOpen) {
  library.defaults.frameCount = 30;
  auto* video = static_cast<VideoFixedFunc*>(Open(3 | kVideoFlagLoop));
  ASSERT_NE(video, nullptr);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  library.onOpen = [&] { released.wait(); };
  video->Play();
  video->Draw(0, 0, 10, 10);
  ASSERT_TRUE(video->IsLoopCopyPrepared());
  system->DestroyVideo(video);
  release.set_value();
  system->Worker().Drain();
  library.onOpen = nullptr;
  for (const auto& source : library.Sources()) EXPECT_FALSE(source->open) << source->path;
}

TEST_F(VideoThreads, AMissingFileOnAWorkerFailsInsteadOfWaiting) {
  Video* result = reinterpret_cast<Video*>(1);
  std::thread worker([&] { result = system->CreateVideo("absent.vid", 3); });
  worker.join();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(static_cast<VideoFixedFunc*>(result)->IsOpen());
  EXPECT_EQ(prompts, 0);
}

}  // namespace
