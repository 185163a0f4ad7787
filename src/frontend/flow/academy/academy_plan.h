// The academy's chains as plain data: which screens the warm-ups and the four
// lessons are made of, in what order they lead to each other, which clip each
// teaching video plays, which song each game sings and what its pass score is.
// The registry turns a plan into screens (video screens, action screens and
// song screens); keeping the plan apart lets it be checked without a frontend.
//
// A game step P is two screens: P + "Setup", an action screen that writes the
// game's set-up (SetupGameAction), and P + "Ingame", the song screen with its
// pass score, its next screen (score at least the pass score), its fail screen
// and its quit screen "AcademyMenu". Steps name a game by its Setup screen.
//
// Lesson L: Intro -> Part1Cheat (sings itself) -> YouGo1 -> Part1ProperAttempt1
// (pass: Win; fail: Lose -> Part1ProperAttempt2, pass: Win, fail: Fail) ->
// Part2Cheat -> YouGo2 -> Part2ProperAttempt1 (pass: Win2; fail: Lose2 ->
// Part2ProperAttempt2, pass: Win2, fail: Fail2) -> UnlockNext -> AcademyMenu.
// Warm-up exercise N: Intro -> Part1Cheat -> YouGo -> Part1Proper1 (pass: Win,
// fail: Lose) -> Part1Proper2 -> the next exercise, and after the fourth
// UnlockPitch -> WarmUpOutro -> AcademyMenu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_setup.h"

class ContentDatabase;

namespace Academy {

inline constexpr const char* kAcademyMenuName = "AcademyMenu";
inline constexpr const char* kAcademyIntroName = "AcademyIntro";
inline constexpr const char* kAcademyIntroVideoName = "AcademyIntroVideo";
inline constexpr const char* kSettingsFile = "academy/settings.lua";
inline constexpr const char* kSuccessScoreField = "successScore";
inline constexpr const char* kSetupSuffix = "Setup";
inline constexpr const char* kIngameSuffix = "Ingame";
// Strings: the warm-ups' title (exercise N is kWarmUpTitleString + N), a
// lesson's two parts, and the lessons' titles from kFirstLessonTitleString.
inline constexpr int kWarmUpTitleString = 87;
inline constexpr int kPartOneString = 88;
inline constexpr int kPartTwoString = 89;
inline constexpr int kFirstLessonTitleString = 92;
inline constexpr int kWarmUpExercises = 4;

// The first screen of each of the academy menu's five items, in menu order.
inline constexpr const char* kMenuTargets[5] = {"WarmUpEx1Intro", "PitchIntro", "AccuracyIntro", "BreathingIntro",
                                                "HarmonyIntro"};

struct VideoStep {
  std::string name;
  std::string folder;  // the clip's folder: "/en.vid" follows
  std::string next;
  int captionId = 0;       // the title string drawn over the clip
  int captionValue = 0;    // the part or exercise string of the step
  int lessonOnLeave = -1;  // -1, or the lesson (0 the warm-ups) the profile records when left
};

struct GameStep {
  std::string prefix;  // screens prefix + "Setup" and prefix + "Ingame"
  std::string songId;
  int titleId = 0;
  int partId = 0;
  uint32_t passScore = 0;
  std::string next;  // score at least passScore
  std::string fail;  // below it
  bool autoplay = false;
};

struct UnlockStep {
  std::string name;
  int setIndex = 0;
  int clearIndex = 0;
  std::string next;
};

struct Chain {
  std::string title;  // for messages ("Pitch", "Warm-ups")
  std::string firstScreen;
  std::vector<std::string> songIds;  // every song the chain sings
  std::vector<VideoStep> videos;
  std::vector<GameStep> games;
  std::vector<UnlockStep> unlocks;
};

// The warm-up chain, then Pitch, Accuracy, Breathing and Harmony.
std::vector<Chain> BuildAcademyPlan(uint32_t successScore);

// Every screen name a chain registers, in registration order.
std::vector<std::string> ChainScreenNames(const Chain& chain);

// The set-up of a game step: GameMode::kAcademyLesson, one player, the step's
// autoplay flag, the song's id, its music video and, as player 1's note
// track, the SongData whose id is the song's id; the step's two strings.
// False, with `missing` naming what the catalogue lacks, when the song, its
// video or that SongData is not there.
bool MakeGameSetup(const ContentDatabase& content, const GameStep& step, GameSetup* setup, std::string* missing);

// "successScore" of "academy/settings.lua" read through the file layer; false
// (with a message) when the file, its table "settings" or the field is missing.
bool ReadSuccessScore(uint32_t* score);
// The same from a script's text (tests).
bool ReadSuccessScoreFromText(const std::string& text, const std::string& name, uint32_t* score);

}  // namespace Academy
