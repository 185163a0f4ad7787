// The frontend's sound events: a fixed list of event names in the skin's sound
// project, played by index. Screens name them with the constants below.
#pragma once

#include <array>

namespace Frontend {

namespace SoundEvent {
enum : int {
  Navigate = 0,
  MenuSelect = 1,
  LowMenu = 2,
  MenuTransitionOn = 3,
  MenuTransitionOff = 4,
  MenuTranClick = 5,
  ScoreTableExpanding = 6,
  ScoreTableShrinking = 7,
  NoSelect = 8,
  Back = 9,
  CarSlow = 10,
  CarFast = 11,
  CarDrawerExpanding = 12,
  CarDrawerShrinking = 13,
  Logo = 14,
  DrawNavigate = 15,
  DrawSelect = 16,
  LyrvanStart = 17,
  GigAdd = 18,
  GigRemove = 19,
  BasicScore = 20,
  Bonus2 = 21,
  Cal2 = 22,
  Bonus3 = 23,
  Cal3 = 24,
  Bonus4 = 25,
  Cal4 = 26,
  Star = 27,
  Star1 = 28,
  Star2 = 29,
  Star3 = 30,
  Star4 = 31,
  Star5 = 32,
  Star6 = 33,
  ProIntro = 34,
  ProOutro = 35,
  GigScore = 36,
};
}

inline constexpr int kSoundEventCount = 37;

// The event names in index order.
inline constexpr std::array<const char*, kSoundEventCount> kSoundEventNames = {
    "FE_Navigate",
    "FE_MENU_SELECT",
    "FE_LOW_MENU",
    "FE_MENU_TRANSITION_ON",
    "FE_MENU_TRANSITION_OFF",
    "FE_MENU_TRAN_CLICK",
    "FE_SCORETABLE_EXPANDING",
    "FE_SCORETABLE_SHRINKING",
    "FE_NO_SELECT",
    "FE_BACK",
    "FE_CAR_SLOW",
    "FE_CAR_FAST",
    "FE_CAR_DRAWER_EXPANDING",
    "FE_CAR_DRAWER_SHRINKING",
    "FE_LOGO",
    "FE_DRAW_NAVIGATE",
    "FE_DRAW_SELECT",
    "FE_LYRVAN_START",
    "FE_GIG_ADD",
    "FE_GIG_REMOVE",
    "FE_BASIC_SCORE",
    "FE_BONUS_2",
    "FE_2CAL",
    "FE_BONUS_3",
    "FE_3CAL",
    "FE_BONUS_4",
    "FE_4CAL",
    "FE_STAR",
    "FE_STAR1",
    "FE_STAR2",
    "FE_STAR3",
    "FE_STAR4",
    "FE_STAR5",
    "FE_STAR6",
    "FE_PRO_INTRO",
    "FE_PRO_OUTRO",
    "GIG_SCORE",
};

// The sound-event group of a skin: the last element of its folder.
inline const char* SoundGroupOfSkinFolder(const char* folder) {
  const char* last = folder;
  for (const char* p = folder; *p; ++p)
    if (*p == '/') last = p + 1;
  return last;
}

}  // namespace Frontend
