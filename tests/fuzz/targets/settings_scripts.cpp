// The Lua settings scripts, each through its own reader's entry point.
#include <string>

#include "audio/mic_choice.h"
#include "data/config_file.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "game/lua_score_settings.h"
#include "render/display_settings.h"

namespace {

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace

// "Config.lua", read through the file layer.
LYRVAN_FUZZ_TARGET(config_script) {
  fuzz::MemoryFiles files;
  files.Add("Config.lua", data, size);
  LoadConfigFile();
}

// "game/settings/*.lua", the scoring settings.
LYRVAN_FUZZ_TARGET(score_settings_script) {
  ScoreSettings values;
  LuaScoreSettingsReader::ReadText(Text(data, size), "game/settings/general.lua", values);
}

// The display settings file.
LYRVAN_FUZZ_TARGET(display_settings_script) {
  DisplaySettings settings;
  ParseDisplaySettings(&settings, Text(data, size), "display.lua");
}

// "microphones.lua", the saved microphone choice.
LYRVAN_FUZZ_TARGET(microphone_choice_script) {
  Audio::MicrophoneChoice choice;
  Audio::ParseMicrophoneChoice(Text(data, size), &choice);
}
