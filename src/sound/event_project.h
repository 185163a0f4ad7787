// The event project file: a Lua script defining the table EventProject.
//
//   EventProject = {
//     groups = {                         -- group index 0 is the first entry
//       { name = "frontend",
//         events = {
//           { name = "FE_BACK", file = "default/back.wav", volume = 0.8,
//             loop = false, max_playbacks = 1, fadeout = 0.0 },
//         },
//         groups = { { name = "sub", events = { ... } } },  -- optional
//       },
//     },
//   }
//
// Sample files are relative to the media folder. Missing keys take the
// defaults of platform::EventDesc; an event without a name is skipped; out of
// range numbers are brought into range. Groups nest at most kMaxGroupDepth deep.
#pragma once

#include <cstddef>
#include <string>

#include "platform/event_backend.h"

namespace JynSound {

constexpr int kMaxGroupDepth = 8;
constexpr float kMaxEventFadeout = 60.0f;  // seconds
constexpr uint32_t kMaxEventPlaybacks = 32;

// Parses a project script. False, with a reason, when the script does not run
// or defines no EventProject table.
bool ReadEventProject(const char* text, size_t size, const std::string& name, platform::EventProjectDesc& out,
                      std::string& error);

}  // namespace JynSound
