// The videos a screen plays: music videos, previews, logos, lessons and the
// menu background. A screen asks the one video system (GetVideoSystem) for a
// video by file name, plays, pauses and draws it into a rectangle of the layout
// space, reads its play position, and gives it back (DestroyVideo).
//
// This is all a screen sees. How a movie is decoded, looped, faded, watched
// for a hang and waited for when its file is missing, and how the program
// makes the system, is the system's own: render/video_fixed_func.h, which no
// screen includes.
//
// Threads: the main thread services, draws and pauses; worker threads (song
// previews) may create and destroy videos.
#pragma once

#include <cstdint>

// Open flags.
constexpr uint32_t kVideoFlagBit0 = 1u << 0;
constexpr uint32_t kVideoFlagBit1 = 1u << 1;
constexpr uint32_t kVideoFlagLoop = 1u << 3;    // reopen and play again at the end
constexpr uint32_t kVideoFlagNoWait = 1u << 4;  // fail at once when the file is missing

constexpr double kVideoTimeOffset = 0.075;     // seconds taken off the play position
constexpr double kVideoTimeAtEnd = 1000000.0;  // the play position once the movie has ended

class Video {
 public:
  virtual ~Video() = default;
  virtual bool Open(const char* name, uint32_t flags) = 0;
  virtual void Close() = 0;
  virtual void ReleaseDeviceObjects() = 0;
  virtual void RestoreDeviceObjects() = 0;
  virtual void Service() = 0;
  virtual void Draw(float x, float y, float width, float height) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual void SetVolume(float volume) = 0;
  // The play position in seconds, less kVideoTimeOffset, by whole pictures;
  // -1 without a movie, kVideoTimeAtEnd once the movie has ended.
  virtual double GetTime() = 0;

  // What the system's own videos know of their movie. A video of another kind
  // (a test's stand-in) is taken to have its movie, never to finish, to have
  // no sound clock and no picture yet.
  // Whether a movie is open (a video whose file did not open has none).
  virtual bool IsOpen() const { return true; }
  // The movie has been shown to its end (GetTime reports kVideoTimeAtEnd).
  virtual bool IsFinished() { return false; }
  // The play position read from the movie's sound track as played, less
  // kVideoTimeOffset like GetTime: it runs on evenly where GetTime steps by
  // whole pictures. Negative when the movie has no sound track (or none is
  // open); kVideoTimeAtEnd once the movie has ended.
  virtual double GetSoundTime() { return -1.0; }
  // A picture of the movie has reached the drawing device, so Draw fills its
  // rectangle.
  virtual bool HasPicture() const { return false; }
  // The movie's length in seconds (its pictures at its rate); -1 when no
  // movie is open or its rate is unknown.
  virtual double GetDuration() { return -1.0; }
  // Moves on to the picture due now, as Draw does, so GetTime is the clock of
  // the picture this frame will show (the song is scored on it before the
  // frame draws).
  virtual void TakeDuePicture() {}

  bool IsPlaying() const { return playing_; }
  bool LoopsAtEnd() const { return loopAtEnd_; }
  bool IsPausedOnRequest() const { return pausedOnRequest_; }
  bool Flag0() const { return flag0_; }
  bool Flag1() const { return flag1_; }

 protected:
  bool playing_ = false;
  bool loopAtEnd_ = true;
  bool pausedOnRequest_ = false;
  bool flag1_ = false;  // bit 1 of the open flags
  bool flag0_ = false;  // bit 0 of the open flags
};

// The size, in the layout space, a video will be drawn at when its opener
// knows it: its movie's first pictures are then decoded no larger (later ones
// follow its draws). 0 x 0: not known, the first pictures come full size.
struct VideoDrawnArea {
  float width = 0.0f;
  float height = 0.0f;
};

class VideoSystem {
 public:
  virtual ~VideoSystem() = default;
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  virtual void ReleaseDeviceObjects() = 0;
  virtual void RestoreDeviceObjects() = 0;
  // A video whose movie did not open has none (it draws nothing and reports
  // -1 s); null only when all slots are taken. The system owns it until
  // DestroyVideo.
  virtual Video* CreateVideo(const char* name, uint32_t flags) = 0;
  virtual void DestroyVideo(Video* video) = 0;
  virtual void DestroyAll() = 0;

  // Services every video in slot order (once per frame update).
  static void ServiceAll();
  // Nested: the first pause suspends what plays, the last resume resumes it.
  static void PauseAll();
  static void ResumeAll();
  static void MuteAll();

  // Not static: for tests and tools that hold a system of their own.
  virtual void ServiceVideos() = 0;
  virtual void PushPause() = 0;
  virtual void PopPause() = 0;
  virtual void MuteVideos() = 0;
  virtual Video* CreateVideoWithSoundTrack(const char* name, uint32_t flags, uint32_t track,
                                           VideoDrawnArea drawn = {}) = 0;

  // How deep the pauses are nested now.
  virtual uint32_t PauseCount() const = 0;
};

// The one global video system; null before the program makes it.
VideoSystem* GetVideoSystem();
