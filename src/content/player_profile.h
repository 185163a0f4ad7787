// The game's whole lasting state for the one local profile: the two player
// names, the frontend skin, the microphone volumes, option words, award bits,
// per-song play counts and the high-score tables of every standard song in
// four columns. The saved block is what "file.sav" holds byte for byte; the
// run-time tables and header are unpacked from it and packed back before a
// save.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/save_file.h"

class ContentDatabase;
struct Song;

constexpr int kProfileVersion = 1;
constexpr int kMaxProfileTables = 50;  // table 0 (all songs) and 49 standard songs
constexpr int kRanksPerTable = 25;
constexpr int kTableColumns = 4;
constexpr int kPlayerNameBytes = 64;  // NUL included
constexpr int kNoTable = -1;          // a song without a table of its own
constexpr int kDefaultMicVolume = 7;  // tenths
constexpr int kMaxMicVolume = 10;

// Table columns; the difficulties of entries are the first three.
enum TableColumn : int { kColumnEasy = 0, kColumnMedium = 1, kColumnHard = 2, kColumnAny = 3 };

// Saved block layout (all integers 32-bit little-endian).
namespace profile_layout {
constexpr size_t kVersion = 0;
constexpr size_t kName1 = 4;
constexpr size_t kName2 = 68;
constexpr size_t kSkinId = 132;
constexpr size_t kReservedA = 136;
constexpr size_t kReservedB = 140;
constexpr size_t kTableCount = 144;
constexpr size_t kRanks = 148;
constexpr size_t kOption1 = 152;  // options 2 to 5 follow, 4 bytes apart
constexpr size_t kMicVolume1 = 172;
constexpr size_t kMicVolume2 = 176;
constexpr size_t kAwards = 180;
constexpr size_t kTableWords = 184;  // one word per table
constexpr size_t kTables = 384;
constexpr size_t kTableBytes = 7200;
constexpr size_t kEntryBytes = 72;
constexpr size_t EntryOffset(int table, int rank0, int column) {
  return kTables + kTableBytes * size_t(table) + kEntryBytes * size_t(kTableColumns * rank0 + column);
}
static_assert(kTables + kTableBytes * kMaxProfileTables == kSaveBlockSize, "block size");
}  // namespace profile_layout

// Award bits, named for what earned them; game/awards.h decides when. Saves
// carry the bits, so the numbers stay as they are.
enum AwardBit : int {
  kAwardTwoPlayerGig = 0,
  kAwardOnePlayerGig = 1,
  kAwardAcademyHarmony = 2,     // the academy's last lesson completed
  kAwardFirstPlace = 3,         // a new first place in any high-score table
  kAwardChallengeAverage = 4,   // player 1's pages averaged above 75 percent in a challenge
  kAwardDuetTopScore = 5,       // a duet's two parts above 1000000 points
  kAwardDuetScore = 6,          // above 750000
  kAwardVersusScore = 7,        // versus, both singers above 750000 points
  kAwardPointsAtFourTimes = 8,  // points earned at the 4x multiplier
  kAwardVersusSong = 9,         // versus or team versus sung to the end
  kAwardTeamSong = 10,          // team versus or team duet
  kAwardChallengeSong = 11,     // a challenge sung to the end
  kAwardDuetSong = 12,          // duet, duet on one microphone or team duet
  kAwardSoloScore = 13,         // solo above 750000 points
  kAwardSoloTopScore = 14,      // solo above 1000000 points
  kAwardAcademyWarmUps = 15,    // lessons 1 to 4 follow
};

struct HighScoreEntry {
  HighScoreEntry();
  int table = 0;  // 0..63
  int grade = 0;  // 0..3, carried with the score
  int score = 0;
  char name[kPlayerNameBytes];
  int marker = 0;      // run-time only
  int difficulty = 0;  // 0 easy, 1 medium, 2 hard (3: none, in generated rows)
};

// The first names a new profile's generated scores are given, drawn at random.
int DefaultFirstNameCount();
const char* DefaultFirstName(int index);  // null out of range

struct SongRecord {
  int playCount = 0;
  bool sungTogether = false;
  bool sungSolo = false;
  std::vector<std::vector<HighScoreEntry>> rows;  // ranks, each of kTableColumns entries
};

class PlayerProfile : public SaveBlockOwner {
 public:
  // The one profile, created (and reset to defaults) on the first call; it
  // becomes the save layer's block owner.
  static PlayerProfile& Get();

  // A profile of its own (tests); Get() is the game's.
  PlayerProfile();
  PlayerProfile(const PlayerProfile&) = delete;
  PlayerProfile& operator=(const PlayerProfile&) = delete;

  void Reset();
  void UnpackTables();
  void PackTables() override;
  void OnLoaded() override { UnpackTables(); }
  uint8_t* GetSaveBlock() override { return block_.data(); }
  const uint8_t* GetSaveBlock() const { return block_.data(); }

  bool IsSavingEnabled() const { return savingEnabled_; }
  void SetSavingEnabled(bool enabled) { savingEnabled_ = enabled; }

  // Copy at most 64 bytes; the last byte is always NUL.
  void SetPlayerName1(const char* name);
  void SetPlayerName2(const char* name);
  void GetPlayerName1(char out[kPlayerNameBytes]) const;
  void GetPlayerName2(char out[kPlayerNameBytes]) const;
  std::string PlayerName1() const { return name1_; }
  std::string PlayerName2() const { return name2_; }

  void SetSkinId(int id) { skinId_ = id; }
  int GetSkinId() const { return skinId_; }
  // Microphone volumes in tenths, 0..10.
  void SetMicVolume1(int tenths);
  void SetMicVolume2(int tenths);
  int GetMicVolume1() const { return micVolume1_; }
  int GetMicVolume2() const { return micVolume2_; }

  // The monitoring volume of each microphone follows the profile: called with
  // (player 0 or 1, volume 0..1) whenever the tables are unpacked.
  using MicVolumeSink = void (*)(int player, float volume);
  static void SetMicVolumeSink(MicVolumeSink sink);

  void SetCurrentTable(int table) { currentTable_ = table; }
  int GetCurrentTable() const { return currentTable_; }
  // Null when the current table is not one of the profile's.
  SongRecord* GetCurrentTableRecord();
  SongRecord* GetTableRecord(int table);
  const SongRecord* GetTableRecord(int table) const;
  int GetRankCount() const { return ranks_; }
  int GetTableCount() const { return tableCount_; }

  void CountSongPlay(int table);
  void FlagSongSungTogether(int table);
  void FlagSongSungSolo(int table);

  // 1-based rank the entry would take, 0 when it would not enter: in its own
  // table and difficulty (table 0 for a song without a table of its own).
  int FindRank(const HighScoreEntry& entry) const;
  int FindRankIn(const HighScoreEntry& entry, int table, int column) const;
  void InsertIntoTable(const HighScoreEntry& entry, int table, int column);
  // Into (its table, its difficulty), (0, difficulty), (its table, any), (0, any).
  void InsertHighScore(const HighScoreEntry& entry);

  void SetAward(AwardBit bit);
  // 0: the warm-ups; 1 to 4: the lessons.
  void SetAcademyAward(int index);
  uint32_t GetAwardBits() const;

  // Standard songs + 1, at most 50 (with no database: 1).
  static int CountTables();
  // The same, leaving out songs of other languages (the current one, or the
  // one given).
  static int CountVisibleTables();
  static int CountVisibleTables(int language);
  // The table of a song id: how many standard songs come up to and including
  // its first song (an unknown id gives their total); kNoTable past the 49th.
  static int GetSongTableIndex(const std::string& songId);
  // Database position of the song of table n (0 for table 0; the song count
  // when there is no such song).
  static int GetSongForTable(int n);

  // The frontend skin to load: the profile's, else the database's default,
  // else the first frontend skin; "" when the database has none.
  std::string ResolveSkinId() const;
  // Applies that skin through the sink the frontend installs (it selects and
  // loads the skin); nothing without one.
  using SkinSink = void (*)(const std::string& skinId);
  static void SetSkinSink(SkinSink sink);
  void ApplySkin() const;

 private:
  void GenerateTables();
  void SetName(char (&dest)[kPlayerNameBytes], const char* name);

  std::vector<SongRecord> records_;
  std::vector<uint8_t> block_;
  bool savingEnabled_ = true;
  // Run-time header, mirrored with the block.
  int tableCount_ = 1;
  int currentTable_ = 0;
  int ranks_ = kRanksPerTable;
  char name1_[kPlayerNameBytes] = {};
  char name2_[kPlayerNameBytes] = {};
  int option1_ = 0;
  int reservedB_ = 0;
  int skinId_ = 0;
  int option2_ = 0;
  int option3_ = 0;
  int option4_ = 0;
  int option5_ = 0;
  int micVolume1_ = kDefaultMicVolume;
  int micVolume2_ = kDefaultMicVolume;
};

bool IsStandardSong(const Song& song);
