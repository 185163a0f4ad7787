// The frontend's colours, in one place: a change here and a rebuild recolours
// every generated texture. Each is 0xRRGGBB.
#pragma once

#include <cstdint>

namespace art {

constexpr uint32_t kBaseDeep = 0x0C0A22;     // the bottom of the backgrounds
constexpr uint32_t kBase = 0x1B1640;         // deep blue-violet
constexpr uint32_t kBaseLight = 0x2E2668;    // plates and panels
constexpr uint32_t kBaseRim = 0x6A5FB8;      // thin light edges on plates
constexpr uint32_t kPlayer1 = 0xFFB347;      // amber
constexpr uint32_t kPlayer2 = 0x2EC4B6;      // teal
constexpr uint32_t kHighlight = 0xB8A2FF;    // the selected menu item
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kDisabled = 0x8A8AA0;     // muted grey
constexpr uint32_t kShadow = 0x05040F;

}  // namespace art
