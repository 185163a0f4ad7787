// Makes a demo song's music video from its note track:
//   lyrvan_demosongs <note track.xml> <output.vid> [seconds]
// The optional length cuts the video short (quick checks). The file is written
// beside the output under a temporary name and renamed when complete, so a
// failed run never leaves a half video that the game would find.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/movie_writer.h"
#include "song_melody.h"
#include "song_render.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    printf("usage: %s <note track.xml> <output.vid> [seconds]\n", argv[0]);
    return 2;
  }
  const std::string trackPath = argv[1];
  const std::string outputPath = argv[2];
  demosongs::Melody melody;
  if (!demosongs::LoadMelody(trackPath, &melody)) return 1;

  demosongs::VideoLook look;
  look.seed = static_cast<uint32_t>(std::hash<std::string>()(outputPath.substr(outputPath.find_last_of('/') + 1)));
  demosongs::SongRenderer renderer(melody, look);
  int frames = renderer.FrameCount();
  if (argc > 3) frames = std::min(frames, static_cast<int>(std::atof(argv[3]) * look.frameRate));

  platform::MovieWriterSettings settings;
  settings.width = look.width;
  settings.height = look.height;
  settings.frameRate = look.frameRate;
  settings.soundTracks = 1;
  const std::string temporary = outputPath + ".part";
  auto writer = platform::CreateMovieWriter(temporary, settings);
  if (!writer) return 1;

  std::vector<uint8_t> picture(static_cast<size_t>(look.width) * look.height * 4);
  std::vector<float> sound;
  uint64_t samplesWritten = 0;
  for (int n = 0; n < frames; ++n) {
    renderer.DrawFrame(n, picture.data());
    if (!writer->WriteFrame(picture.data())) break;
    uint64_t until = static_cast<uint64_t>(n + 1) * 44100 / look.frameRate;
    uint32_t count = static_cast<uint32_t>(until - samplesWritten);
    sound.resize(count * 2);
    renderer.Synthesise(samplesWritten, count, sound.data());
    if (!writer->WriteSound(0, sound.data(), count)) break;
    samplesWritten = until;
  }
  if (!writer->Finish()) {
    printf("writing %s failed\n", outputPath.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  writer.reset();
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
    printf("cannot move %s into place\n", outputPath.c_str());
    return 1;
  }
  printf("%s: %d frames, %.1f s\n", outputPath.c_str(), frames, static_cast<double>(frames) / look.frameRate);
  return 0;
}
