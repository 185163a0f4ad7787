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

TEST_F(VideoThreads, AMissingFileOnAWorkerFailsInsteadOfWaiting) {
  Video* result = reinterpret_cast<Video*>(1);
  std::thread worker([&] { result = system->CreateVideo("absent.vid", 3); });
  worker.join();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(static_cast<VideoFixedFunc*>(result)->IsOpen());
  EXPECT_EQ(prompts, 0);
}

}  // namespace
