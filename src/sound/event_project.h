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
// range numbers are brought into range. Groups nest at most kMaxGroupDepth
// deep; a project that nests them deeper is refused whole.
//
// A project is read within a budget: its entries (events and groups) and the
// bytes its tables take (each record plus its names, as the sound pool counts
// them), checked before each entry is copied. A project past either is refused
// whole.
#pragma once

#include <cstddef>
#include <string>

#include "platform/event_backend.h"

namespace JynSound {

// Levels of groups, the outermost counted. The game's projects use one. The
// reader holds two Lua stack slots a level, and the stack it reads from has
// 20: at 8 levels the events of the deepest could not be read ("Lua stack is
// full"), so 6 keeps a margin.
constexpr int kMaxGroupDepth = 6;
constexpr float kMaxEventFadeout = 60.0f;  // seconds
constexpr uint32_t kMaxEventPlaybacks = 32;

// The game's projects (default.fev, ember.fev) have 38 entries each (37 events
// in one group) whose tables take 4,232 bytes; the limits are 8x those.
constexpr uint64_t kMaxEventProjectEntries = 320;      // events and groups
constexpr uint64_t kMaxEventProjectBytes = 36 * 1024;  // bytes of records and names

// The bytes a project's tables take in the sound pool: each record and its names.
uint64_t EventGroupBytes(const platform::EventGroupDesc& group);
uint64_t EventProjectBytes(const platform::EventProjectDesc& project);

// Parses a project script. False, with a reason, when the script does not run,
// defines no EventProject table, or is refused: more entries than
// kMaxEventProjectEntries, tables of more bytes than
// min(kMaxEventProjectBytes, poolBytesLeft), or groups nested deeper than
// kMaxGroupDepth. `out` holds nothing on a refusal.
bool ReadEventProject(const char* text, size_t size, const std::string& name, uint64_t poolBytesLeft,
                      platform::EventProjectDesc& out, std::string& error);

}  // namespace JynSound
