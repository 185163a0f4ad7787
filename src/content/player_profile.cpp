/*
 * Keeps the player's save data as a fixed-size little-endian byte block and mirrors it in typed
 * fields for the game to edit. Reset writes defaults and generated score tables into the block.
 * UnpackTables decodes the block into names, options, mic volumes and per-song records, and
 * PackTables encodes those fields back, so the block reflects field changes only after PackTables.
 * Entry and table words are merged under masks, keeping bits outside these fields. Table 0 gathers
 * every song, and table n belongs to the n-th standard song in load order.
 */
#include "content/player_profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/game_rand.h"
#include "content/content_database.h"
#include "data/strings.h"

namespace {

namespace L = profile_layout;

constexpr int kGeneratedTopScore = 125000;
constexpr int kGeneratedScoreStep = 5000;
constexpr uint32_t kResetAwardMask = (1u << 22) - 1;  // Reset clears only these
constexpr uint32_t kTableWordMask = (1u << 18) - 1;   // play count and two flags
constexpr uint32_t kEntryWordMask = (1u << 10) - 1;   // table, grade, difficulty

// Names for the generated scores of a new profile.
const char* const kDefaultFirstNames[] = {"Aino", "Bram", "Cleo", "Dara", "Emil", "Fenna", "Gus",
                                          "Hana", "Ivo",  "Juna", "Kato", "Lise", "Milo",  "Nora",
                                          "Otto", "Pia",  "Rune", "Saar", "Teun", "Vera"};
constexpr int kDefaultFirstNameCount = int(sizeof kDefaultFirstNames / sizeof kDefaultFirstNames[0]);
const char kNewEntryName[] = "AAA";

PlayerProfile::MicVolumeSink g_micVolumeSink = nullptr;

// The block is written and read byte by byte so its layout never depends on
// the compiler's struct packing or the machine's byte order.
void Put32(std::vector<uint8_t>& block, size_t offset, uint32_t value) {
  // Least significant byte first: 0x01020304 is stored as the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t Get32(const std::vector<uint8_t>& block, size_t offset) {
  return uint32_t(block[offset]) | uint32_t(block[offset + 1]) << 8 | uint32_t(block[offset + 2]) << 16 |
         uint32_t(block[offset + 3]) << 24;
}
int32_t GetInt(const std::vector<uint8_t>& block, size_t offset) { return static_cast<int32_t>(Get32(block, offset)); }
void PutInt(std::vector<uint8_t>& block, size_t offset, int32_t value) {
  Put32(block, offset, static_cast<uint32_t>(value));
}

// A name field: up to 63 bytes, then zeros to the end of the field.
void PutName(std::vector<uint8_t>& block, size_t offset, const char* name) {
  // strnlen caps the copy at kPlayerNameBytes - 1 and the memset zero-fills the rest, so every
  // stored field ends in at least one zero byte.
  size_t length = strnlen(name, kPlayerNameBytes - 1);
  std::memcpy(&block[offset], name, length);
  std::memset(&block[offset + length], 0, kPlayerNameBytes - length);
}
// Reads a name field that a damaged file may have left unterminated.
void GetName(const std::vector<uint8_t>& block, size_t offset, char (&out)[kPlayerNameBytes]) {
  std::memcpy(out, &block[offset], kPlayerNameBytes);
  // Forcing the last byte to zero keeps a damaged field from running past its end when read as a
  // string.
  out[kPlayerNameBytes - 1] = '\0';
}

void CopyName(char (&dest)[kPlayerNameBytes], const char* source) {
  // strncpy leaves no terminator when the source is long, so the last byte is set by hand. A null
  // source copies as an empty name.
  std::strncpy(dest, source ? source : "", kPlayerNameBytes);
  dest[kPlayerNameBytes - 1] = '\0';
}

constexpr uint32_t kPlayer1NameString = 278;
constexpr uint32_t kPlayer2NameString = 279;

// The localised default names; before the string table is loaded (or when it
// lacks them) a plain name keeps the field from starting empty.
const char* DefaultPlayerName(int player) {
  const char* name = GetString(player == 1 ? kPlayer1NameString : kPlayer2NameString);
  if (name && *name) return name;
  return player == 1 ? "Player 1" : "Player 2";
}

int ClampVolume(int tenths) { return std::clamp(tenths, 0, kMaxMicVolume); }

}  // namespace

HighScoreEntry::HighScoreEntry() { CopyName(name, kNewEntryName); }

int DefaultFirstNameCount() { return kDefaultFirstNameCount; }
const char* DefaultFirstName(int index) {
  return index >= 0 && index < kDefaultFirstNameCount ? kDefaultFirstNames[index] : nullptr;
}

bool IsStandardSong(const Song& song) { return SongNumber(song) < kFirstAcademySongNumber; }

PlayerProfile& PlayerProfile::Get() {
  static PlayerProfile* profile = [] {
    auto* p = new PlayerProfile();  // never freed: the profile outlives every screen
    SetSaveBlockOwner(p);
    return p;
  }();
  return *profile;
}

// The block starts all zero, so Reset leaves zero every byte it does not write.
PlayerProfile::PlayerProfile() : block_(kSaveBlockSize, 0) { Reset(); }

void PlayerProfile::SetMicVolumeSink(MicVolumeSink sink) { g_micVolumeSink = sink; }

void PlayerProfile::Reset() {
  Put32(block_, L::kVersion, kProfileVersion);
  PutName(block_, L::kName1, DefaultPlayerName(1));
  PutName(block_, L::kName2, DefaultPlayerName(2));
  // Reset reads the content database for the skin and the table count. If none is set yet, it
  // writes skin 0 and a single table.
  const ContentDatabase* db = GetContentDatabase();
  PutInt(block_, L::kSkinId, db ? std::atoi(db->GetDefaultFrontendSkinId().c_str()) : 0);
  PutInt(block_, L::kTableCount, CountTables());
  PutInt(block_, L::kRanks, kRanksPerTable);
  // Options one to four start at 0 and option five at 1.
  for (int i = 0; i < 5; ++i) PutInt(block_, L::kOption1 + 4 * i, i == 4 ? 1 : 0);
  PutInt(block_, L::kMicVolume1, kDefaultMicVolume);
  PutInt(block_, L::kMicVolume2, kDefaultMicVolume);
  // GenerateTables reads the table count written above, and UnpackTables must follow so the fields
  // match the new block.
  GenerateTables();
  UnpackTables();
}

void PlayerProfile::GenerateTables() {
  // Same clamp as UnpackTables, so generation never writes past the layout's table slots.
  const int count = std::clamp(GetInt(block_, L::kTableCount), 1, kMaxProfileTables);
  for (int t = 0; t < count; ++t) {
    for (int r = 0; r < kRanksPerTable; ++r) {
      for (int c = 0; c < kTableColumns; ++c) {
        const size_t at = L::EntryOffset(t, r, c);
        uint32_t table = uint32_t(t);
        // Table 0 names a random song's table; with no songs there is none.
        if (t == 0) table = count > 1 ? uint32_t(GameRand() % (count - 1)) : 0;
        const char* name = kDefaultFirstNames[GameRand() % kDefaultFirstNameCount];
        uint32_t difficulty = uint32_t(c);
        if (c == kColumnAny) difficulty = uint32_t(4 * GameRand() / 3) & 3;  // 3 means none
        // Bits 0 to 5 hold the table, 6 to 7 the grade and 8 to 9 the difficulty; bits from 10 up
        // are kept from the block.
        const uint32_t word = (table & 63) | (difficulty & 3) << 8;          // grade 0
        Put32(block_, at, (Get32(block_, at) & ~kEntryWordMask) | word);
        // Scores fall by 5000 a rank, from 125000 at the top to 5000 at the last; the assertion
        // below ties the rank count to that top score.
        PutInt(block_, at + 4, (kRanksPerTable - r) * kGeneratedScoreStep);
        PutName(block_, at + 8, name);
      }
    }
  }
  static_assert(kRanksPerTable * kGeneratedScoreStep == kGeneratedTopScore, "top score");
  for (int t = 0; t < kMaxProfileTables; ++t) {
    const size_t at = L::kTableWords + 4 * size_t(t);
    // Clears the play counts and flags of every table slot in the layout, not only the generated
    // ones.
    Put32(block_, at, Get32(block_, at) & ~kTableWordMask);
  }
  // Only awards below bit 22 are cleared; higher award bits survive a reset.
  Put32(block_, L::kAwards, Get32(block_, L::kAwards) & ~kResetAwardMask);
}

void PlayerProfile::UnpackTables() {
  // A loaded block comes from a file anyone can edit: its counts decide how
  // far the tables reach, so they are held to the layout's bounds.
  tableCount_ = std::clamp(GetInt(block_, L::kTableCount), 1, kMaxProfileTables);
  ranks_ = kRanksPerTable;  // the layout has room for exactly this many
  GetName(block_, L::kName1, name1_);
  GetName(block_, L::kName2, name2_);
  skinId_ = GetInt(block_, L::kSkinId);
  reservedB_ = GetInt(block_, L::kReservedB);
  int* options[5] = {&option1_, &option2_, &option3_, &option4_, &option5_};
  for (int i = 0; i < 5; ++i) *options[i] = GetInt(block_, L::kOption1 + 4 * size_t(i));
  // Volumes from the file are held to 0..kMaxMicVolume, the same range as those set at run time.
  micVolume1_ = ClampVolume(GetInt(block_, L::kMicVolume1));
  micVolume2_ = ClampVolume(GetInt(block_, L::kMicVolume2));
  currentTable_ = 0;

  records_.assign(size_t(tableCount_), SongRecord());
  for (int t = 0; t < tableCount_; ++t) {
    SongRecord& record = records_[size_t(t)];
    const uint32_t word = Get32(block_, L::kTableWords + 4 * size_t(t));
    // Mirrors PackTables: the play count is in the low 16 bits, the together flag at bit 16 and
    // the solo flag at bit 17.
    record.playCount = int(word & 0xFFFF);
    record.sungTogether = (word >> 16) & 1;
    record.sungSolo = (word >> 17) & 1;
    record.rows.assign(size_t(ranks_), std::vector<HighScoreEntry>(kTableColumns));
    for (int r = 0; r < ranks_; ++r) {
      for (int c = 0; c < kTableColumns; ++c) {
        const size_t at = L::EntryOffset(t, r, c);
        HighScoreEntry& e = record.rows[size_t(r)][size_t(c)];
        const uint32_t first = Get32(block_, at);
        e.table = int(first & 63);
        e.grade = int((first >> 6) & 3);
        e.difficulty = int((first >> 8) & 3);
        e.score = GetInt(block_, at + 4);
        GetName(block_, at + 8, e.name);
        // The marker is not stored in the block, so every unpack clears it.
        e.marker = 0;
      }
    }
  }
  if (g_micVolumeSink) {
    // Volumes are in tenths, so the sink gets 0.1 per step: 7 becomes 0.7. Both players are
    // reported on every unpack.
    g_micVolumeSink(0, float(micVolume1_) * 0.1f);
    g_micVolumeSink(1, float(micVolume2_) * 0.1f);
  }
}

void PlayerProfile::PackTables() {
  PutInt(block_, L::kTableCount, tableCount_);
  PutInt(block_, L::kRanks, ranks_);
  PutName(block_, L::kName1, name1_);
  PutName(block_, L::kName2, name2_);
  PutInt(block_, L::kSkinId, skinId_);
  PutInt(block_, L::kReservedB, reservedB_);
  const int options[5] = {option1_, option2_, option3_, option4_, option5_};
  for (int i = 0; i < 5; ++i) PutInt(block_, L::kOption1 + 4 * size_t(i), options[i]);
  PutInt(block_, L::kMicVolume1, micVolume1_);
  PutInt(block_, L::kMicVolume2, micVolume2_);
  // Writes at most the layout's table slots, ranks and columns, whatever sizes the records have
  // grown to. Anything beyond them is not saved.
  const int tables = std::min<int>(int(records_.size()), kMaxProfileTables);
  for (int t = 0; t < tables; ++t) {
    const SongRecord& record = records_[size_t(t)];
    const size_t wordAt = L::kTableWords + 4 * size_t(t);
    const uint32_t word =
        (uint32_t(record.playCount) & 0xFFFF) | uint32_t(record.sungTogether) << 16 | uint32_t(record.sungSolo) << 17;
    // Bits 18 and up of the table word are kept from the block.
    Put32(block_, wordAt, (Get32(block_, wordAt) & ~kTableWordMask) | word);
    const int ranks = std::min<int>(int(record.rows.size()), kRanksPerTable);
    for (int r = 0; r < ranks; ++r) {
      const int columns = std::min<int>(int(record.rows[size_t(r)].size()), kTableColumns);
      for (int c = 0; c < columns; ++c) {
        const HighScoreEntry& e = record.rows[size_t(r)][size_t(c)];
        const size_t at = L::EntryOffset(t, r, c);
        const uint32_t first =
            (uint32_t(e.table) & 63) | (uint32_t(e.grade) & 3) << 6 | (uint32_t(e.difficulty) & 3) << 8;
        Put32(block_, at, (Get32(block_, at) & ~kEntryWordMask) | first);
        PutInt(block_, at + 4, e.score);
        PutName(block_, at + 8, e.name);
      }
    }
  }
}

void PlayerProfile::SetName(char (&dest)[kPlayerNameBytes], const char* name) { CopyName(dest, name); }
void PlayerProfile::SetPlayerName1(const char* name) { SetName(name1_, name); }
void PlayerProfile::SetPlayerName2(const char* name) { SetName(name2_, name); }
void PlayerProfile::GetPlayerName1(char out[kPlayerNameBytes]) const {
  std::memcpy(out, name1_, kPlayerNameBytes);
  out[kPlayerNameBytes - 1] = '\0';
}
void PlayerProfile::GetPlayerName2(char out[kPlayerNameBytes]) const {
  std::memcpy(out, name2_, kPlayerNameBytes);
  out[kPlayerNameBytes - 1] = '\0';
}

void PlayerProfile::SetMicVolume1(int tenths) { micVolume1_ = ClampVolume(tenths); }
void PlayerProfile::SetMicVolume2(int tenths) { micVolume2_ = ClampVolume(tenths); }

// Checked against records_, so any index outside the loaded tables gives null.
SongRecord* PlayerProfile::GetTableRecord(int table) {
  if (table < 0 || table >= int(records_.size())) return nullptr;
  return &records_[size_t(table)];
}
const SongRecord* PlayerProfile::GetTableRecord(int table) const {
  if (table < 0 || table >= int(records_.size())) return nullptr;
  return &records_[size_t(table)];
}
SongRecord* PlayerProfile::GetCurrentTableRecord() { return GetTableRecord(currentTable_); }

void PlayerProfile::CountSongPlay(int table) {
  // Table 0 counts every play as well as the song's own table. A table outside the records counts
  // only in table 0.
  if (SongRecord* all = GetTableRecord(0)) ++all->playCount;
  if (SongRecord* own = GetTableRecord(table)) ++own->playCount;
}
void PlayerProfile::FlagSongSungTogether(int table) {
  if (SongRecord* r = GetTableRecord(table)) r->sungTogether = true;
}
void PlayerProfile::FlagSongSungSolo(int table) {
  if (SongRecord* r = GetTableRecord(table)) r->sungSolo = true;
}

int PlayerProfile::FindRank(const HighScoreEntry& entry) const {
  // A song without a table of its own scores in table 0 only (as
  // InsertHighScore does), so that is where it ranks or not.
  const int table = GetTableRecord(entry.table) ? entry.table : 0;
  // Ranks in the entry's difficulty column only.
  return FindRankIn(entry, table, entry.difficulty);
}

int PlayerProfile::FindRankIn(const HighScoreEntry& entry, int table, int column) const {
  const SongRecord* record = GetTableRecord(table);
  if (!record || column < 0 || column >= kTableColumns) return 0;
  // The newer of two equal scores ranks above the older.
  for (size_t r = 0; r < record->rows.size(); ++r)
    if (record->rows[r][size_t(column)].score <= entry.score) return int(r) + 1;
  return 0;
}

void PlayerProfile::InsertIntoTable(const HighScoreEntry& entry, int table, int column) {
  const int rank = FindRankIn(entry, table, column);
  if (rank == 0) return;
  // A first place in any table or column sets the same award bit.
  if (rank == 1) SetAward(kAwardFirstPlace);
  std::vector<std::vector<HighScoreEntry>>& rows = records_[size_t(table)].rows;
  // Shifts the column down from the bottom so the last entry drops out. With 25 rows and rank 3,
  // rows 24 to 3 take rows 23 to 2, and then the entry lands in row 2. r stops at rank - 1, which
  // is at least 0, so the unsigned count never wraps.
  for (size_t r = rows.size() - 1; r >= size_t(rank); --r) rows[r][size_t(column)] = rows[r - 1][size_t(column)];
  rows[size_t(rank - 1)][size_t(column)] = entry;
}

void PlayerProfile::InsertHighScore(const HighScoreEntry& entry) {
  // A song without a table of its own scores in table 0 only, and its copies
  // there must not name a table that does not exist.
  // An entry of table 0 itself goes into table 0 once per column, not twice.
  HighScoreEntry copy = entry;
  if (!GetTableRecord(copy.table)) copy.table = 0;
  const bool ownTable = copy.table != 0;
  // Inserts in this order: own table in the difficulty column, table 0 in that column, then the
  // any column in both. A difficulty with no column of its own ranks nowhere, so only the
  // any-column inserts can take it.
  if (ownTable) InsertIntoTable(copy, copy.table, copy.difficulty);
  InsertIntoTable(copy, 0, copy.difficulty);
  if (ownTable) InsertIntoTable(copy, copy.table, kColumnAny);
  InsertIntoTable(copy, 0, kColumnAny);
}

void PlayerProfile::SetAward(AwardBit bit) { Put32(block_, L::kAwards, Get32(block_, L::kAwards) | (1u << int(bit))); }

void PlayerProfile::SetAcademyAward(int index) {
  // Indices 0 to 4 map to five consecutive bits starting at kAwardAcademyWarmUps; any other index
  // is ignored.
  if (index < 0 || index > 4) return;
  SetAward(AwardBit(kAwardAcademyWarmUps + index));
}

uint32_t PlayerProfile::GetAwardBits() const { return Get32(block_, L::kAwards); }

int PlayerProfile::CountTables() {
  const ContentDatabase* db = GetContentDatabase();
  int standard = 0;
  for (int i = 0; db && i < db->GetSongCount(); ++i)
    if (IsStandardSong(*db->GetSong(i))) ++standard;
  // One table per standard song plus table 0, capped at the layout: 10 standard songs give 11
  // tables.
  return std::min(standard + 1, kMaxProfileTables);
}

int PlayerProfile::CountVisibleTables(int language) {
  const ContentDatabase* db = GetContentDatabase();
  int visible = 0;
  for (int i = 0; db && i < db->GetSongCount(); ++i) {
    const Song& song = *db->GetSong(i);
    if (IsStandardSong(song) && !IsSongForOtherLanguage(song, language)) ++visible;
  }
  return std::min(visible + 1, kMaxProfileTables);
}

int PlayerProfile::CountVisibleTables() { return CountVisibleTables(GetLanguage()); }

int PlayerProfile::GetSongTableIndex(const std::string& songId) {
  const ContentDatabase* db = GetContentDatabase();
  int standard = 0;
  for (int i = 0; db && i < db->GetSongCount(); ++i) {
    const Song& song = *db->GetSong(i);
    if (IsStandardSong(song)) ++standard;
    if (song.id == songId) break;
  }
  // Only 49 songs have room for a table in the saved block.
  return standard < kMaxProfileTables ? standard : kNoTable;
}

int PlayerProfile::GetSongForTable(int n) {
  const ContentDatabase* db = GetContentDatabase();
  if (!db || n <= 0) return 0;
  int standard = 0;
  for (int i = 0; i < db->GetSongCount(); ++i)
    if (IsStandardSong(*db->GetSong(i)) && ++standard == n) return i;
  return db->GetSongCount();
}

namespace {
PlayerProfile::SkinSink& SkinSinkSlot() {
  // A function-local static is initialised on first use, so setting the sink does not depend on
  // static initialisation order across files.
  static PlayerProfile::SkinSink sink = nullptr;
  return sink;
}
}  // namespace

void PlayerProfile::SetSkinSink(SkinSink sink) { SkinSinkSlot() = sink; }

void PlayerProfile::ApplySkin() const {
  if (SkinSinkSlot()) SkinSinkSlot()(ResolveSkinId());
}

std::string PlayerProfile::ResolveSkinId() const {
  const ContentDatabase* db = GetContentDatabase();
  if (!db) return "";
  const std::string own = std::to_string(skinId_);
  // Fallback order: the player's own skin id as a decimal string, then the catalogue's default,
  // then the first listed frontend skin. It returns "" when there is no database or no skin.
  if (db->FindSkin(own)) return own;
  if (db->FindSkin(db->GetDefaultFrontendSkinId())) return db->GetDefaultFrontendSkinId();
  const auto& skins = db->GetFrontendSkins();
  return skins.empty() ? std::string() : skins.front().id;
}
