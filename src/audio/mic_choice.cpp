/*
 * Reads and writes the two microphones' device names in a small Lua file in the per-user folder.
 * Parsing runs the text through a table reader and needs both keys, and formatting escapes each
 * name so it reads back unchanged. Loading binds each microphone to the listed device of that
 * name, or to the name alone. Saving writes the names the devices currently hold.
 */
#include "audio/mic_choice.h"

#include <cstdio>

#include "app/shell.h"
#include "audio/capture_devices.h"
#include "audio/mic_device.h"
#include "data/lua_table_reader.h"
#include "data/user_file.h"
#include "platform/durable_file.h"
#include "platform/message_text.h"

namespace Audio {

// --- "microphones.lua" -----------------------------------------------------------

bool ParseMicrophoneChoice(const std::string& text, MicrophoneChoice* choice) {
  if (text.empty()) return false;
  LuaTableReader reader;
  if (!reader.RunBuffer(text.data(), text.size(), "microphones.lua")) {
    std::printf("microphones.lua cannot be read\n");
    return false;
  }
  bool ok = false;
  if (!reader.PushGlobal("microphones")) {  // true means: not a table
    const char* first = reader.GetFieldString("microphone_1");
    const std::string one = first ? first : "";
    const char* second = reader.GetFieldString("microphone_2");
    if (first && second) {
      choice->microphone1 = one;
      choice->microphone2 = second;
      ok = true;
    }
  }
  // Runs on both outcomes of PushGlobal, so the reader is popped whether or not a table was found.
  reader.Pop();
  return ok;
}

namespace {

void AppendEscaped(std::string* out, const std::string& name) {
  for (unsigned char c : name) {
    switch (c) {
      case '\\':
        *out += "\\\\";
        break;
      case '"':
        *out += "\\\"";
        break;
      case '\n':
        *out += "\\n";
        break;
      case '\r':
        *out += "\\r";
        break;
      default:
        // Other control bytes become three-digit decimal escapes, such as byte 1 as \001 and 0x7F
        // as \127; bytes from 0x80 up, as in UTF-8 names, are copied unchanged.
        if (c < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof(buffer), "\\%03u", static_cast<unsigned>(c));
          *out += buffer;
        } else {
          out->push_back(static_cast<char>(c));
        }
    }
  }
}

}  // namespace

std::string FormatMicrophoneChoice(const MicrophoneChoice& choice) {
  // Carriage return and line feed, as the file has always been written.
  std::string text = "microphones =\r\n{\r\n\tmicrophone_1 = \"";
  AppendEscaped(&text, choice.microphone1);
  text += "\";\r\n\tmicrophone_2 = \"";
  AppendEscaped(&text, choice.microphone2);
  text += "\";\r\n};";
  return text;
}

std::string MicrophoneChoicePath() { return GetUserDataFolder() + "microphones.lua"; }

bool LoadMicrophoneChoice() {
  // With no device listed nothing is bound, and the factory falls back to binding device i to
  // microphone i.
  if (GetCaptureDeviceCount() == 0) return false;
  std::string text;
  if (ReadUserFile(MicrophoneChoicePath(), kMicrophoneChoiceFile, text) != UserFileRead::kRead) return false;
  MicrophoneChoice choice;
  if (!ParseMicrophoneChoice(text, &choice)) return false;
  // The same name twice leaves microphone 2 unassigned, so one device is not bound to both.
  if (choice.microphone1 == choice.microphone2) choice.microphone2.clear();
  const std::string* names[2] = {&choice.microphone1, &choice.microphone2};
  for (int i = 0; i < 2; ++i) {
    MicDevice& device = GetMicDevice(i);
    if (names[i]->empty()) {
      device.SetUnassigned();
      continue;
    }
    const int found = FindCaptureDevice(*names[i]);
    if (found >= 0) {
      device.SetDevice(GetCaptureDevice(found));
    } else {
      // Bound by name only, until a device of that name is listed.
      CaptureDevice byName;
      byName.name = *names[i];
      device.SetDevice(byName);
    }
  }
  return true;
}

bool SaveMicrophoneChoice() {
  // An unassigned device gives "", which a later load turns back into an unassigned microphone.
  MicrophoneChoice choice{GetMicDevice(0).GetName(), GetMicDevice(1).GetName()};
  const std::string text = FormatMicrophoneChoice(choice);
  const std::string path = MicrophoneChoicePath();
  // Flushed and checked before it replaces the old file, so a failed write or
  // a crash never leaves a damaged choice behind.
  if (!platform::WriteFileDurably(path, text.data(), text.size())) {
    std::printf("Failed to write %s\n", platform::NameInMessage(path).c_str());
    return false;
  }
  return true;
}

}  // namespace Audio
