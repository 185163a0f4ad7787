/*
 * Builds the academy's five chains as plain data and reads their one setting, the pass score, from
 * a Lua script. Steps refer to one another by screen name through next and fail, and each video
 * names the following game by its Setup screen. ChainScreenNames lists what a chain registers, and
 * MakeGameSetup resolves one game step against the catalogue. ReadSuccessScore reads the file and
 * hands its text to ReadSuccessScoreFromText, which runs it and lets ReadTable check and clamp the
 * field.
 */
#include "frontend/flow/academy/academy_plan.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "content/content_database.h"
#include "data/input_source.h"
#include "data/lua_table_reader.h"
#include "frontend/flow/academy/academy_progress.h"
#include "platform/message_text.h"

namespace Academy {

namespace {

constexpr const char* kWarmUpFolder = "songs/Academy/AC_WU/";
constexpr int kFirstWarmUpSong = 1011;  // exercise N sings song 1010 + N

// A lesson's display name, which is also the prefix of all its screen names, its clips' folder,
// and the song ids of its part one and part two games.
struct LessonInfo {
  const char* name;
  const char* folder;
  const char* songs[2];
};
constexpr LessonInfo kLessons[kLessonCount] = {
    {"Pitch", "songs/Academy/AC_PITCH/", {"1002", "1003"}},
    {"Accuracy", "songs/Academy/AC_ACRCY/", {"1004", "1005"}},
    {"Breathing", "songs/Academy/AC_BRTH/", {"1006", "1007"}},
    {"Harmony", "songs/Academy/AC_HARM/", {"1008", "1009"}},
};

// A game is referred to by the name of its action screen: "PitchPart1Cheat" gives
// "PitchPart1CheatSetup".
std::string Setup(const std::string& prefix) { return prefix + kSetupSuffix; }

Chain WarmUpChain(uint32_t pass) {
  Chain chain;
  chain.title = "Warm-ups";
  chain.firstScreen = kMenuTargets[0];
  const int title = kWarmUpTitleString;
  // Each exercise n adds four videos and three games. Exercise 2 has prefix WarmUpEx2, clips under
  // AC_WU/EX2, part string 87 + 2 = 89 and song 1012.
  for (int n = 1; n <= kWarmUpExercises; ++n) {
    const std::string p = "WarmUpEx" + std::to_string(n);
    const std::string ex = std::string(kWarmUpFolder) + "EX" + std::to_string(n);
    const int part = kWarmUpTitleString + n;
    const std::string song = std::to_string(kFirstWarmUpSong + n - 1);
    // The last game of an exercise moves on whatever it scores. Its next and its fail are both the
    // following exercise's intro, or the unlock step after exercise 4.
    const std::string after = n < kWarmUpExercises ? "WarmUpEx" + std::to_string(n + 1) + "Intro" : "UnlockPitch";
    // Only exercise 4's Win and Lose clips record the warm-ups (lesson 0) when left.
    const int leave = n == kWarmUpExercises ? 0 : -1;
    chain.songIds.push_back(song);
    // Exercise 1 opens with the warm-ups' own INTRO clip, and the others open with their EXn_INTR
    // clip.
    const std::string intro = n == 1 ? std::string(kWarmUpFolder) + "INTRO" : ex + "_INTR";
    chain.videos.push_back({p + "Intro", intro, Setup(p + "Part1Cheat"), title, part, -1});
    // The cheat game is autoplayed with pass score 0, so both outcomes lead to YouGo.
    chain.games.push_back({p + "Part1Cheat", song, title, part, 0, p + "YouGo", p + "YouGo", true});
    chain.videos.push_back({p + "YouGo", ex + "_GO", Setup(p + "Part1Proper1"), title, part, -1});
    chain.games.push_back({p + "Part1Proper1", song, title, part, pass, p + "Win", p + "Lose", false});
    chain.videos.push_back({p + "Win", ex + "_WIN", Setup(p + "Part1Proper2"), title, part, leave});
    chain.videos.push_back({p + "Lose", ex + "_LOSE", Setup(p + "Part1Proper2"), title, part, leave});
    chain.games.push_back({p + "Part1Proper2", song, title, part, pass, after, after, false});
  }
  // Sets byte 0 (warm-ups done) and clears lesson 1's lock byte 2, then shows the outro.
  chain.unlocks.push_back({"UnlockPitch", 0, 1, "WarmUpOutro"});
  chain.videos.push_back({"WarmUpOutro", std::string(kWarmUpFolder) + "OUTRO", kAcademyMenuName, title, 0, -1});
  return chain;
}

// lesson must be 1..kLessonCount, since kLessons is indexed by lesson - 1. The title string is 92
// + lesson - 1, so Harmony (4) gets 95.
Chain LessonChain(int lesson, uint32_t pass) {
  const LessonInfo& info = kLessons[lesson - 1];
  const std::string l = info.name;
  const std::string f = info.folder;
  const int title = kFirstLessonTitleString + lesson - 1;
  const int one = kPartOneString, two = kPartTwoString;
  const std::string s1 = info.songs[0], s2 = info.songs[1];
  Chain chain;
  chain.title = l;
  chain.firstScreen = l + "Intro";
  chain.songIds = {s1, s2};
  // Fail reuses the WIN clip and Fail2 the OUTRO clip, so a failed second attempt goes on like a
  // pass. Only Win2 and Fail2 record the lesson when left.
  chain.videos = {
      {l + "Intro", f + "INTRO", Setup(l + "Part1Cheat"), title, one, -1},
      {l + "YouGo1", f + "GO_1", Setup(l + "Part1ProperAttempt1"), title, one, -1},
      {l + "Lose", f + "LOSE", Setup(l + "Part1ProperAttempt2"), title, one, -1},
      {l + "Win", f + "WIN", Setup(l + "Part2Cheat"), title, one, -1},
      {l + "Fail", f + "WIN", Setup(l + "Part2Cheat"), title, one, -1},
      {l + "YouGo2", f + "GO_2", Setup(l + "Part2ProperAttempt1"), title, two, -1},
      {l + "Lose2", f + "LOSE", Setup(l + "Part2ProperAttempt2"), title, two, -1},
      {l + "Win2", f + "OUTRO", l + "UnlockNext", title, two, lesson},
      {l + "Fail2", f + "OUTRO", l + "UnlockNext", title, two, lesson},
  };
  // The second attempt's fail leads on to Fail or Fail2, never back to a game.
  chain.games = {
      {l + "Part1Cheat", s1, title, one, 0, l + "YouGo1", l + "YouGo1", true},
      {l + "Part1ProperAttempt1", s1, title, one, pass, l + "Win", l + "Lose", false},
      {l + "Part1ProperAttempt2", s1, title, one, pass, l + "Win", l + "Fail", false},
      {l + "Part2Cheat", s2, title, two, 0, l + "YouGo2", l + "YouGo2", true},
      {l + "Part2ProperAttempt1", s2, title, two, pass, l + "Win2", l + "Lose2", false},
      {l + "Part2ProperAttempt2", s2, title, two, pass, l + "Win2", l + "Fail2", false},
  };
  // Sets this lesson's completion byte and clears the next lesson's lock. For Harmony the clear
  // index is 5, outside 1..4, so AcademyUnlockAction clears nothing.
  chain.unlocks = {{l + "UnlockNext", lesson, lesson + 1, kAcademyMenuName}};
  return chain;
}

// score is written only when the table and a finite, non-negative field are found. Each failure
// prints one line naming the script.
bool ReadTable(LuaTableReader& reader, const std::string& name, uint32_t* score) {
  if (reader.PushGlobal("settings")) {
    reader.Pop();
    std::printf("%s has no table settings; the academy's lessons are not built\n",
                platform::NameInMessage(name).c_str());
    return false;
  }
  const bool has = reader.FieldExists(kSuccessScoreField);
  const double value = has ? static_cast<double>(reader.GetFieldFloat(kSuccessScoreField)) : 0.0;
  reader.Pop();
  if (!has) {
    std::printf("%s has no %s; the academy's lessons are not built\n", platform::NameInMessage(name).c_str(),
                kSuccessScoreField);
    return false;
  }
  // A negative or broken score would pass every attempt or wrap to billions.
  if (!std::isfinite(value) || value < 0.0) {
    std::printf("%s: %s must be a score of 0 or more; the academy's lessons are not built\n",
                platform::NameInMessage(name).c_str(), kSuccessScoreField);
    return false;
  }
  // The value is clamped before the cast, because converting a double beyond uint32_t's range is
  // undefined. 5000.7 gives 5000, and 1e12 gives 4294967295.
  const double top = static_cast<double>(std::numeric_limits<uint32_t>::max());
  *score = static_cast<uint32_t>(value >= top ? top : value);  // truncated toward zero
  return true;
}

}  // namespace

std::vector<Chain> BuildAcademyPlan(uint32_t successScore) {
  std::vector<Chain> plan;
  plan.push_back(WarmUpChain(successScore));
  for (int lesson = 1; lesson <= kLessonCount; ++lesson) plan.push_back(LessonChain(lesson, successScore));
  return plan;
}

// Videos come first, then each game's Setup and Ingame pair, then the unlocks. The warm-ups give
// 17 + 24 + 1 = 42 names, and a lesson gives 9 + 12 + 1 = 22.
std::vector<std::string> ChainScreenNames(const Chain& chain) {
  std::vector<std::string> names;
  for (const VideoStep& video : chain.videos) names.push_back(video.name);
  for (const GameStep& game : chain.games) {
    names.push_back(game.prefix + kSetupSuffix);
    names.push_back(game.prefix + kIngameSuffix);
  }
  for (const UnlockStep& unlock : chain.unlocks) names.push_back(unlock.name);
  return names;
}

bool MakeGameSetup(const ContentDatabase& content, const GameStep& step, GameSetup* setup, std::string* missing) {
  const Song* song = content.FindSong(step.songId);
  const SongData* track = content.FindSongData(step.songId);
  // The checks run in order, so missing names only the first absent piece. The note track is
  // looked up by the step's song id, and *setup is written only on success.
  if (!song || !song->av || !track) {
    if (missing)
      *missing = !song       ? "song " + step.songId
                 : !song->av ? "the video of song " + step.songId
                             : "the note track (SongData) " + step.songId;
    return false;
  }
  GameSetup made;
  made.gameMode = GameMode::kAcademyLesson;
  made.playerCount = 1;
  made.autoplay = step.autoplay ? 1 : 0;
  made.songId = song->id;
  made.videoFile = song->av->video_filename;
  made.trackFile[0] = track->GetFilename();
  made.academyTitleStringId = step.titleId;
  made.academyPartStringId = step.partId;
  *setup = made;
  return true;
}

bool ReadSuccessScoreFromText(const std::string& text, const std::string& name, uint32_t* score) {
  LuaTableReader reader;
  if (!reader.RunBuffer(text.data(), text.size(), name.c_str())) {
    std::printf("%s could not be read; the academy's lessons are not built\n", platform::NameInMessage(name).c_str());
    return false;
  }
  return ReadTable(reader, name, score);
}

bool ReadSuccessScore(uint32_t* score) {
  std::vector<char> bytes;
  if (!jynDisk::ReadWholeFile(kSettingsFile, bytes, jynDisk::kScriptFile)) {
    std::printf("%s is missing; the academy's lessons are not built\n", kSettingsFile);
    return false;
  }
  // The reader ends the text with one NUL of its own.
  const size_t size = bytes.empty() ? 0 : bytes.size() - 1;
  return ReadSuccessScoreFromText(std::string(bytes.data(), size), kSettingsFile, score);
}

}  // namespace Academy
