// The frontend's colours, in one place: a change here and a rebuild recolours
// every generated texture. Each is 0xRRGGBB.
#pragma once

#include <cstdint>

namespace art {

constexpr uint32_t kBaseDeep = 0x0C0A22;   // the bottom of the backgrounds
constexpr uint32_t kBase = 0x1B1640;       // deep blue-violet
constexpr uint32_t kBaseLight = 0x2E2668;  // plates and panels
constexpr uint32_t kBaseRim = 0x6A5FB8;    // thin light edges on plates
constexpr uint32_t kPlayer1 = 0xFFB347;    // amber
constexpr uint32_t kPlayer2 = 0x2EC4B6;    // teal
constexpr uint32_t kHighlight = 0xB8A2FF;  // the selected menu item
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kDisabled = 0x8A8AA0;  // muted grey
constexpr uint32_t kShadow = 0x05040F;

// The second frontend skin, "Ember": a deep wine base with warm lights.
constexpr uint32_t kEmberBaseDeep = 0x14060C;
constexpr uint32_t kEmberBase = 0x2E0F1E;
constexpr uint32_t kEmberRim = 0xB4506A;    // rose
constexpr uint32_t kEmberGlow = 0xFF8A3D;   // orange
constexpr uint32_t kEmberWarm = 0xFFC857;   // gold
constexpr uint32_t kEmberLight = 0xFF9E7A;  // coral
constexpr uint32_t kEmberWave = 0xFFB38A;

}  // namespace art
