// One open movie: a video stream decoded to pictures and, optionally, one
// of its sound tracks played through the game's mixer.
//
// Frame numbers count from 1. The current frame number is the frame the next
// DoFrame will take: 1 after opening, n + 1 once frame n has been shown and
// NextFrame has run. Frames are due by the movie's clock, which is its sound
// track's play position (or a timer that runs while unpaused when the movie has
// no sound track), so the pictures follow the music and never the other way.
//
// Implementations: FFmpeg (ffmpeg/), with its own decoding thread per open movie;
// a steerable fake (fake/) for tests of the video system.
//
// Threads: Open, Close and the rest may be called from any one thread at a time
// (the video system serialises them); only the pictures are handed to the main
// thread for upload. Wait, DoFrame and NextFrame never wait for the decoder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioOutput;

// Full volume of a sound track.
constexpr uint32_t kMovieFullVolume = 32768;

// Frame rates a movie may announce; a rate outside them is taken as unknown.
constexpr double kMinMovieFrameRate = 1.0;       // frames per second
constexpr double kMaxMovieFrameRate = 1000.0;    // frames per second
constexpr uint32_t kDefaultMovieFrameRate = 25;  // frames per second, when neither rate is sane
// The highest frame number a movie can reach; times beyond it saturate there.
constexpr uint32_t kMaxMovieFrame = 0xFFFFFFF0u;

struct MovieFrameRate {
  uint32_t numerator = kDefaultMovieFrameRate;
  uint32_t divisor = 1;
};
// The first of a stream's two announced rates (numerator / divisor) that lies
// within the sane range; 25 / 1 when neither does.
MovieFrameRate ChooseMovieFrameRate(int64_t numerator, int64_t divisor, int64_t otherNumerator, int64_t otherDivisor);
// Whole frames in seconds at fps (rounded as `rounding` does), saturating: never
// below 0 nor above kMaxMovieFrame; a time that is no number gives 0.
enum class FrameRounding { kNearest, kDown };
uint32_t MovieFramesAt(double seconds, double fps, FrameRounding rounding);

// The containers and codecs the game's own videos use (what the movie writer
// makes); every other file is refused before its streams are decoded.
constexpr char kMovieContainer[] = "matroska";
constexpr char kMovieCodecs[] = "mpeg4,ffv1,vorbis,pcm_s16le";

// The largest picture the game decodes: no side past 4096 pixels and no more
// pixels than a full-screen draw at 1920 x 1080 (the game's own videos are
// 640 x 360; a 4K picture cost its decoder some 90 MB, twice over for the menu
// video and the copy that makes its loop seamless). A movie whose pictures are
// larger is refused before any of them is decoded, and the decoder itself
// refuses to make a larger picture later on.
constexpr int kMaxMovieSide = 4096;                        // pixels
constexpr int64_t kMaxMoviePixels = int64_t{1920} * 1080;  // pixels
// True for a picture size the game draws (sizes not above 0 are not).
bool IsDrawableMovieSize(int64_t width, int64_t height);

// No video is drawn larger than a full-screen draw: a picture wider or taller
// than this is made smaller (its shape kept) as it is decoded, so a large
// movie never holds pictures at its own size.
constexpr int kMaxDecodedMovieWidth = 1920;   // pixels
constexpr int kMaxDecodedMovieHeight = 1080;  // pixels
struct MovieSize {
  int width = 0;
  int height = 0;
};
// The size a drawable picture of this size is decoded to: its own when it
// fits kMaxDecodedMovieWidth x kMaxDecodedMovieHeight, else the largest that
// fits with its shape kept (each side at least 2, even where it was scaled).
MovieSize DecodedMovieSize(int width, int height);
// The size a picture of this size is made when it may be at most maxWidth x
// maxHeight: its own when it fits, else the largest that fits with its shape
// kept (each side at least 2, even where it was scaled).
MovieSize FitMovieSize(int width, int height, int maxWidth, int maxHeight);
// Bytes of decoded pictures a movie keeps ready, with the spare buffers it
// keeps for reuse, at most (beyond the one picture it always may queue): six
// of the game's own 640 x 360 pictures and their spares take under 5 MB, three at
// 1280 x 720 in planes 4.1 MB (50 ms ahead at 60 fps, where one takes the
// decoding thread about a millisecond).
constexpr size_t kMaxQueuedPictureBytes = size_t{5} << 20;  // bytes

enum class PictureFormat {
  Rgba,    // `rgba`: RGBA8, rows top first, tightly packed
  Yuv420,  // `planes`: Y at full size, U and V at half size (rounded up), each tightly packed
};

// How Y'CbCr turns into RGB.
struct YuvMatrix {
  bool bt709 = false;      // BT.709 coefficients; BT.601 otherwise
  bool fullRange = false;  // 0..255 codes; 16..235 (chroma 16..240) otherwise
};

// A decoded picture. Pictures are moved, never copied, between the decoder and
// its caller, and their buffers are used again for later pictures.
struct MoviePicture {
  int width = 0;
  int height = 0;
  uint32_t frame = 0;  // its frame number (1-based); 0 = no picture yet
  PictureFormat format = PictureFormat::Rgba;
  YuvMatrix matrix;
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> planes[3];  // Y, U, V

  static int ChromaWidth(int width) { return (width + 1) / 2; }
  static int ChromaHeight(int height) { return (height + 1) / 2; }
};
// Bytes a picture's buffers hold.
size_t PictureBytes(const MoviePicture& picture);

// Turns Yuv420 pictures into RGBA8 on the CPU, each chroma sample covering its
// 2 x 2 block of pixels. For a device whose drawing of three planes costs more
// than this (a software rasteriser: three filtered samples a pixel against one
// copy). Keeps its conversion context from picture to picture; one thread at a
// time.
class PictureConverter {
 public:
  PictureConverter();
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // Fills `rgba` (width * height * 4 bytes, rows top first, alpha 255) from a
  // Yuv420 picture with the picture's own matrix. False for any other picture
  // or one whose planes are short.
  bool ToRgba(const MoviePicture& picture, std::vector<uint8_t>* rgba);
  // The same for the band of `rowCount` rows from `firstRow` (even) into
  // `rgba` (rowCount * width * 4 bytes): a picture converted a band at a time
  // is never held whole in RGBA. A picture's bands convert to the very pixels
  // of its whole conversion. False as ToRgba is, or for a band outside it.
  bool ToRgbaRows(const MoviePicture& picture, int firstRow, int rowCount, uint8_t* rgba);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

class MovieSource {
 public:
  virtual ~MovieSource() = default;

  // Opens `path`, choosing sound track `soundTrack` (the k-th audio stream of
  // the file in stream order; a file with fewer tracks plays none). The movie
  // opens paused at frame 1 with its volume at 0. False (and nothing open) when
  // the file cannot be read or holds no video stream.
  virtual bool Open(const std::string& path, uint32_t soundTrack) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Gives up a movie whose decoding is stuck: its sound stops and its thread is
  // left alone. False when that thread may still be using the source: the
  // caller must then let go of it without destroying it.
  virtual bool Abandon() = 0;

  virtual uint32_t FrameCount() const = 0;
  // Frames per second as a fraction; the divisor is never 0 while open.
  virtual uint32_t FrameRate() const = 0;
  virtual uint32_t FrameRateDivisor() const = 0;
  virtual uint32_t CurrentFrame() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Stops (true) or goes on with (false) both the sound and the clock.
  virtual void SetPaused(bool paused) = 0;
  // Continues decoding from `frame` (1-based): the current frame becomes it.
  virtual void Goto(uint32_t frame) = 0;
  // 0..kMovieFullVolume.
  virtual void SetVolume(uint32_t volume) = 0;

  // True while it is not yet time for the current frame.
  virtual bool Wait() = 0;
  // Takes the newest decoded frame that is due (dropping older, late ones) as
  // the picture. False when no new frame could be taken (the decoder is behind);
  // it does not wait for one.
  virtual bool DoFrame() = 0;
  // The current frame number becomes the taken frame's number + 1.
  virtual void NextFrame() = 0;
  // The last picture taken (frame 0 before the first); valid until the next
  // DoFrame, Goto or Close.
  virtual const MoviePicture& Picture() const = 0;
  // The size in pixels the pictures are drawn at. Pictures decoded after it
  // are made no larger than the largest size given since Open, or just
  // before it for its first pictures (their shape kept): a preview in a small
  // frame holds small pictures, not the movie's own. Close forgets it. Not
  // given (or 0 x 0), they come at DecodedMovieSize.
  virtual void SetDrawnSize(int width, int height) {
    (void)width;
    (void)height;
  }
  // The most bytes the decoded pictures waiting to be taken reached since the
  // movie opened (any thread).
  virtual size_t PeakQueuedPictureBytes() const { return 0; }

  // The file could not be read further (not its normal end).
  virtual bool ReadError() const = 0;
  // Rises each time the decoder finishes a step of its work (a packet read or
  // decoded, or a look for work while it has none); any thread may ask. A count
  // that stops while frames are due means the decoder is stuck inside a step:
  // a slow decoder still counts on, only more slowly.
  virtual uint64_t DecoderSteps() const = 0;
  // True when the last Open failed and already said why on stdout (a file
  // refused for its container, codecs or picture size), so the caller need
  // not say it failed again.
  virtual bool OpenFailureReported() const { return false; }
  // The movie's clock in seconds from the start of the movie.
  virtual double ClockSeconds() const = 0;
  // Whether that clock is its sound track's as played (it runs on evenly); a
  // movie without one keeps a timer or its pictures' times.
  virtual bool ClockFollowsSound() const = 0;
};

// Makes fresh, unopened movie sources.
using MovieSourceFactory = std::function<std::unique_ptr<MovieSource>()>;

// Which of FFmpeg's ways to reach bytes a movie source may use. The game's
// movies are local files only: "concat:a|b" would have FFmpeg open files of
// its own choosing, past the file layer's checks. Joining files is kept for the
// tests that make a read fail part-way.
enum class MovieProtocols { kLocalFiles, kLocalFilesAndJoins };

// The FFmpeg movie source; its sound tracks play through `output` (not owned; it
// must outlive the source). With null it plays no sound and its clock is a timer.
std::unique_ptr<MovieSource> CreateFfmpegMovieSource(AudioOutput* output,
                                                     MovieProtocols protocols = MovieProtocols::kLocalFiles);

// Whether a file or folder exists at `path` (the wait for a missing movie).
bool MovieFileExists(const std::string& path);

}  // namespace platform
