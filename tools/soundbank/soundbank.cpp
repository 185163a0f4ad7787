// Makes the samples a sound-event project names: reads the project file,
// and for every sample file it lists writes a 16-bit mono WAV made by the
// recipe named after the file ("default/back.wav" -> recipe "back").
//
//   lyrvan_soundbank <project.fev> <media folder> [<stamp file>]
//
// A file without a recipe is an error, so the project and the recipes cannot
// drift apart unnoticed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "sound/event_project.h"
#include "sound_recipes.h"

namespace {

bool WriteWav(const std::string& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(soundbank::kRate);
  u32(soundbank::kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  for (float v : samples) {
    const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  return static_cast<bool>(out);
}

void CollectFiles(const platform::EventGroupDesc& group, std::set<std::string>& files) {
  for (const auto& e : group.events) files.insert(e.file);
  for (const auto& sub : group.groups) CollectFiles(sub, files);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: %s <project.fev> <media folder> [<stamp file>]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::printf("cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string script = text.str();
  platform::EventProjectDesc project;
  std::string error;
  if (!JynSound::ReadEventProject(script.data(), script.size(), argv[1], JynSound::kMaxEventProjectBytes, project,
                                  error)) {
    std::printf("%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::set<std::string> files;
  for (const auto& group : project.groups) CollectFiles(group, files);
  const std::filesystem::path media = argv[2];
  for (const std::string& file : files) {
    const std::string recipe = std::filesystem::path(file).stem().string();
    const std::vector<float> samples = soundbank::MakeSound(recipe);
    if (samples.empty()) {
      std::printf("%s: no recipe for %s\n", argv[1], file.c_str());
      return 1;
    }
    const std::filesystem::path target = media / file;
    std::filesystem::create_directories(target.parent_path());
    if (!WriteWav(target.string(), samples)) {
      std::printf("cannot write %s\n", target.c_str());
      return 1;
    }
  }
  if (argc > 3) std::ofstream(argv[3]) << files.size() << " samples\n";
  return 0;
}
