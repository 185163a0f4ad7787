/*
 * Builds the catalogue from a parsed XML tree into value vectors plus per-table id maps, then
 * serves lookups by id, position and song number. Load and LoadFromText clear everything first, so
 * a failed load leaves the database empty. LoadMainTables reads the record tables in dependency
 * order, then settings, attract songs and leaderboards. Songs are held by unique_ptr, so the
 * addresses kept by groups and songPositions_ stay fixed while songs_ grows. Pointers into the
 * other vectors are taken only after those tables have finished loading.
 */
#include "content/content_database.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "data/input_source.h"
#include "data/printable_text.h"
#include "data/strings.h"
#include "data/xml_document.h"

namespace {

// The parser gives null for a missing attribute; the catalogue treats it as "".
const char* Attr(const XmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "";
}

// A file or folder name the movie reader opens itself, past the file layer:
// one that would leave the game's folder is refused here (empty: no video).
std::string DataName(const XmlElement* element, const char* name) {
  const std::string value = Attr(element, name);
  // A refused name is reported and comes back empty, so the record is still stored but without
  // that file.
  if (jynDisk::IsGameDataName(value)) return value;
  std::printf("content.xml: %s \"%s\" refused: a data file's name must stay inside the game's folder\n", name,
              jynDisk::NameInMessage(value).c_str());
  return {};
}

// Calls visit for every child element of table named record, in order.
template <typename Visit>
void ForEachRecord(const XmlElement* table, const char* record, Visit visit) {
  if (!table) return;
  for (const XmlElement* e = table->FirstChildElement(record); e; e = e->NextSiblingElement(record)) visit(e);
}

// The first record of each id, by position in its table.
template <typename Record>
const Record* FindById(const std::vector<Record>& records, const std::unordered_map<std::string, size_t>& index,
                       const std::string& id) {
  // Used by every lookup except FindSong, whose vector holds pointers rather than records.
  auto it = index.find(id);
  return it == index.end() ? nullptr : &records[it->second];
}

// Notes the record just appended under its id unless an earlier one holds it.
void IndexLast(std::unordered_map<std::string, size_t>& index, const std::string& id, size_t count) {
  // emplace leaves an existing key untouched, so a later duplicate is stored in the vector but
  // never found by id. count - 1 is the appended record's position: the third push gives 2.
  index.emplace(id, count - 1);
}

ContentDatabase* g_database = nullptr;

}  // namespace

// atoi gives 0 for an id that does not start with a number, so such a song falls below both the
// language and the academy ranges.
int SongNumber(const Song& song) { return std::atoi(song.id.c_str()); }

bool ContentDatabase::LoadFromText(const std::string& xml) {
  // Cleared before parsing, so a parse failure returns false with nothing left from an earlier
  // load.
  Clear();
  XmlDocument document;
  // The parser has said what stopped it.
  if (!ParseXmlDocument(xml.data(), xml.size(), "content database", document)) return false;
  const XmlElement* root = document.FirstChildElement();
  if (!root) {
    std::printf("content database: the catalogue has no root element\n");
    return false;
  }
  LoadMainTables(root);
  return true;
}

void ContentDatabase::Clear() {
  artists_.clear();
  songData_.clear();
  avs_.clear();
  songs_.clear();
  groups_.clear();
  frontendSkins_.clear();
  artistIndex_.clear();
  songDataIndex_.clear();
  avIndex_.clear();
  songIndex_.clear();
  songPositions_.clear();
  skinIndex_.clear();
  gameSkins_.clear();
  leaderboards_.clear();
  attractSongs_.clear();
  gameName_.clear();
  defaultFrontendSkin_.clear();
  gameSkin_.clear();
}

void ContentDatabase::LoadMainTables(const XmlElement* root) {
  if (!root) return;
  LoadTables(root);
  LoadSettings(root->FirstChildElement("Game_settings"));
  LoadAttractSongs(root->FirstChildElement("AttractModeSong_table"));
  LoadLeaderboards(root->FirstChildElement("Leaderboard_table"));
}

// Songs resolve artists, videos and song data, and groups resolve songs, so
// the order matters.
void ContentDatabase::LoadTables(const XmlElement* root) {
  if (!root) return;
  LoadArtists(root->FirstChildElement("Artist_table"));
  LoadSongData(root->FirstChildElement("SongData_table"));
  LoadAVs(root->FirstChildElement("AV_table"));
  LoadSongs(root->FirstChildElement("Song_table"));
  LoadGroups(root->FirstChildElement("SongGroup_table"));
  LoadFrontendSkins(root->FirstChildElement("Frontend_skins"));
  LoadGameSkins(root->FirstChildElement("Game_skins"));
}

void ContentDatabase::LoadArtists(const XmlElement* table) {
  ForEachRecord(table, "Artist", [this](const XmlElement* e) {
    Artist artist;
    artist.id = Attr(e, "id");
    // Unlike the other tables, a duplicate artist id is dropped before it is stored, not only
    // shadowed in the index.
    if (HasArtist(artist.id)) return;  // the first of an id wins
    artist.name = Attr(e, "name");
    // A missing gender attribute reads as "" and so marks the artist female.
    artist.female = std::string(Attr(e, "gender")) != "male";
    artists_.push_back(artist);
    IndexLast(artistIndex_, artists_.back().id, artists_.size());
  });
}

void ContentDatabase::LoadSongData(const XmlElement* table) {
  ForEachRecord(table, "SongData", [this](const XmlElement* e) {
    songData_.push_back({Attr(e, "id"), Attr(e, "name"), Attr(e, "filename")});
    IndexLast(songDataIndex_, songData_.back().id, songData_.size());
  });
}

void ContentDatabase::LoadAVs(const XmlElement* table) {
  ForEachRecord(table, "AV", [this](const XmlElement* e) {
    // Only the video name goes through DataName; the thumbnail name is stored as written.
    avs_.push_back({Attr(e, "id"), DataName(e, "video_filename"), Attr(e, "thumb_filename")});
    IndexLast(avIndex_, avs_.back().id, avs_.size());
  });
}

void ContentDatabase::LoadSongs(const XmlElement* table) {
  ForEachRecord(table, "Song", [this](const XmlElement* e) {
    auto song = std::make_unique<Song>();
    song->id = Attr(e, "id");
    song->name = Attr(e, "name");
    // An av_id or artist_id that names no record leaves the pointer null.
    song->av = FindAV(Attr(e, "av_id"));
    song->artist = FindArtist(Attr(e, "artist_id"));
    song->lenience = static_cast<float>(std::atof(Attr(e, "lenience")));
    // A later SongData child for the same part overwrites an earlier one, and an unknown id stores
    // null for that part.
    ForEachRecord(e, "SongData", [this, &song](const XmlElement* part) {
      const std::string which = Attr(part, "part");
      int index = kSongPartSolo;  // any other value counts as solo
      if (which == "part1") index = kSongPartOne;
      if (which == "part2") index = kSongPartTwo;
      song->parts[index] = FindSongData(Attr(part, "id"));
    });
    // Recorded before the push, while songs_.size() still equals the new song's position.
    songPositions_.emplace(song.get(), songs_.size());
    songs_.push_back(std::move(song));
    IndexLast(songIndex_, songs_.back()->id, songs_.size());
  });
}

void ContentDatabase::LoadGroups(const XmlElement* table) {
  ForEachRecord(table, "Group", [this](const XmlElement* e) {
    SongGroup group;
    group.id = Attr(e, "id");
    group.name = Attr(e, "name");
    // An id that names no song still adds a null entry, so positions in the group follow the
    // document.
    ForEachRecord(e, "Song", [this, &group](const XmlElement* s) { group.songs.push_back(FindSong(Attr(s, "id"))); });
    groups_.push_back(std::move(group));
  });
}

void ContentDatabase::LoadFrontendSkins(const XmlElement* table) {
  ForEachRecord(table, "Skin", [this](const XmlElement* e) {
    // A skin whose folder would leave the game's folder is not listed.
    std::string root = DataName(e, "root");
    // Skips only a refused non-empty root; a skin with no root attribute is still listed, with an
    // empty root.
    if (root.empty() && *Attr(e, "root") != '\0') return;
    frontendSkins_.push_back({Attr(e, "id"), std::move(root), Attr(e, "name"), Attr(e, "icon"), Attr(e, "banner")});
    IndexLast(skinIndex_, frontendSkins_.back().id, frontendSkins_.size());
  });
}

void ContentDatabase::LoadGameSkins(const XmlElement* table) {
  ForEachRecord(table, "Skin", [this](const XmlElement* e) { gameSkins_.push_back(Attr(e, "id")); });
}

void ContentDatabase::LoadSettings(const XmlElement* table) {
  ForEachRecord(table, "Setting", [this](const XmlElement* e) {
    const std::string name = Attr(e, "name");
    const char* value = Attr(e, "value");
    // Unknown setting names are ignored; when a name repeats, the last value wins.
    if (name == "game_name") gameName_ = value;
    if (name == "frontend_Skin") defaultFrontendSkin_ = value;
    if (name == "game_skin") gameSkin_ = value;
  });
}

void ContentDatabase::LoadAttractSongs(const XmlElement* table) {
  // Every song of a named id counts, duplicates included, so the songs are
  // grouped by id once rather than searched for each name.
  std::unordered_map<std::string, std::vector<const Song*>> byId;
  ForEachRecord(table, "Song", [this, &byId](const XmlElement* e) {
    // Built on the first attract record only, so a catalogue without attract records never groups
    // its songs.
    if (byId.empty())
      for (const auto& song : songs_) byId[song->id].push_back(song.get());
    auto it = byId.find(Attr(e, "id"));
    if (it == byId.end()) return;
    // Pushes once per song of that id, so an id shared by two songs appears twice, and a name that
    // matches no song adds nothing.
    for (const Song* song : it->second) attractSongs_.push_back(song->id);
  });
  // Falls back to every song numbered below 1000 when the table is absent, empty, or names no
  // loaded song.
  if (!attractSongs_.empty()) return;
  for (const auto& song : songs_)
    if (SongNumber(*song) < kFirstAcademySongNumber) attractSongs_.push_back(song->id);
}

void ContentDatabase::LoadLeaderboards(const XmlElement* table) {
  if (!table) return;
  ForEachRecord(table, "Mappings", [this](const XmlElement* mappings) {
    ForEachRecord(mappings, "Map", [this](const XmlElement* e) {
      leaderboards_.emplace(Attr(e, "song"), Attr(e, "leaderboard"));  // the first of a song wins
    });
  });
}

const Artist* ContentDatabase::FindArtist(const std::string& id) const { return FindById(artists_, artistIndex_, id); }
const AV* ContentDatabase::FindAV(const std::string& id) const { return FindById(avs_, avIndex_, id); }
const SongData* ContentDatabase::FindSongData(const std::string& id) const {
  return FindById(songData_, songDataIndex_, id);
}
const Skin* ContentDatabase::FindSkin(const std::string& id) const { return FindById(frontendSkins_, skinIndex_, id); }

const Song* ContentDatabase::FindSong(const std::string& id) const {
  auto it = songIndex_.find(id);
  return it == songIndex_.end() ? nullptr : songs_[it->second].get();
}

const Song* ContentDatabase::GetSong(int index) const {
  if (index < 0 || index >= GetSongCount()) return nullptr;
  return songs_[static_cast<size_t>(index)].get();
}

int ContentDatabase::GetSongIndex(const Song* song) const {
  // A pointer from another database, or to a copy of a Song, is not in the map and gives -1.
  auto it = songPositions_.find(song);
  return it == songPositions_.end() ? -1 : static_cast<int>(it->second);
}

std::string ContentDatabase::GetLeaderboard(const std::string& songId) const {
  auto it = leaderboards_.find(songId);
  return it == leaderboards_.end() ? std::string() : it->second;
}

ContentDatabase* GetContentDatabase() { return g_database; }
void SetContentDatabase(ContentDatabase* database) { g_database = database; }

bool IsSongForOtherLanguage(const Song& song) { return IsSongForOtherLanguage(song, GetLanguage()); }

bool IsSongForOtherLanguage(const Song& song, int language) {
  const int number = SongNumber(song);
  // Numbers below 900 belong to every language.
  if (number < kFirstLanguageSongNumber) return false;
  if (number >= kFirstAcademySongNumber) return true;  // whatever the language index
  const int offset = number - kFirstLanguageSongNumber;
  const int first = kLanguageSongsPerLanguage * language;
  // Each language owns five consecutive numbers from 900. With language 1, first is 5, so 905 to
  // 909 are its own and every other number from 900 to 999 belongs to another language.
  return !(offset >= first && offset <= first + kLanguageSongsPerLanguage - 1);
}
