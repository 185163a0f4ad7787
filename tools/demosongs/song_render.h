// Draws a demo song's music video and synthesises its sound track: a dusk sky
// whose colours drift, hills sliding past, and a lantern that rises with the
// sung pitch and glows while a note sounds; the sound is a soft bass and a
// tick on every beat of the track's tempo under the melody, sung as a plain
// guide voice. The game draws the notes and lyrics over the picture, so the
// video draws none of its own (a note strip of its own showed through the
// lyric band). The cover (the song's thumbnail) is the same scene.
#pragma once

#include <cstdint>
#include <vector>

#include "song_melody.h"

namespace demosongs {

struct VideoLook {
  int width = 640;
  int height = 360;
  int frameRate = 60;  // frames per second: the song clock steps by video frames, so one per display frame
  uint32_t seed = 1;   // varies the colours from song to song
};

class SongRenderer {
 public:
  SongRenderer(const Melody& melody, const VideoLook& look);

  // Seconds of the whole video: the melody and a little after it.
  double Duration() const;
  int FrameCount() const;
  // RGBA8 rows top first, width x height of the look.
  void DrawFrame(int frameIndex, uint8_t* rgba) const;
  // The song's cover (its thumbnail): the scene at the song's highest note, in
  // a dark rim; same buffer shape as DrawFrame.
  void DrawCover(uint8_t* rgba) const;
  // The song time the cover shows.
  double CoverTime() const;
  // `frames` stereo frames at 44100 Hz starting at sample `first`.
  void Synthesise(uint64_t first, uint32_t frames, float* stereo) const;

  // The note sounding at `seconds` (null in a pause).
  const MelodyNote* NoteAt(double seconds) const;

 private:
  void DrawScene(double seconds, uint8_t* rgba) const;

  const Melody& melody_;
  VideoLook look_;
  float hue_;
  int lowest_ = 55;
  int highest_ = 76;
};

}  // namespace demosongs
