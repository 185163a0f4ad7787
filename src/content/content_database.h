// The read-only catalogue of what the game can play and show, read once from
// "content.xml": artists, the note-track files of song parts, music videos,
// songs, song groups, skins, a few settings, the attract-mode songs and the
// song-to-leaderboard mapping.
//
// Records live as long as the database (in practice, the process); pointers
// between them are resolved once at load and stay valid because nothing is
// added afterwards. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
using XmlElement = tinyxml2::XMLElement;

struct Artist {
  std::string id;
  std::string name;
  bool female = true;  // cleared only by gender "male"
};

struct SongData {
  std::string id;
  std::string name;
  std::string filename;  // the note track of one song part
  std::string GetFilename() const { return filename; }
};

struct AV {
  std::string id;
  std::string video_filename;
  std::string thumb_filename;
};

enum SongPart : int { kSongPartSolo = 0, kSongPartOne = 1, kSongPartTwo = 2, kSongPartCount = 3 };

struct Song {
  std::string id;
  std::string name;
  const AV* av = nullptr;          // null when unknown
  const Artist* artist = nullptr;  // null when unknown
  float lenience = 0.0f;
  const SongData* parts[kSongPartCount] = {nullptr, nullptr, nullptr};
};

struct SongGroup {
  std::vector<const Song*> songs;  // document order; null where an id named no song
  std::string id;
  std::string name;
};

struct Skin {
  std::string id;
  std::string root;  // the skin's folder
  std::string name;
  std::string icon;
  std::string banner;
};

// Song ids are decimal strings whose numeric value carries meaning.
int SongNumber(const Song& song);  // read like atoi
constexpr int kFirstAcademySongNumber = 1000;
constexpr int kFirstLanguageSongNumber = 900;
constexpr int kLanguageSongsPerLanguage = 5;

class ContentDatabase {
 public:
  ContentDatabase() = default;
  ContentDatabase(const ContentDatabase&) = delete;  // records point into each other
  ContentDatabase& operator=(const ContentDatabase&) = delete;

  // Reads "content.xml" through the file layer. A missing or malformed file
  // leaves the database empty (with a message); returns whether it loaded.
  bool Load(const std::string& path = "content.xml");
  // Parses a whole document held in memory (what Load does after reading).
  bool LoadFromText(const std::string& xml);
  // Every table of the document's root element; null loads nothing.
  void LoadMainTables(const XmlElement* root);
  void LoadTables(const XmlElement* root);

  // The first record of the id in load order (exact match), or null. Each
  // table is indexed by id as it loads, so a lookup costs the same however
  // large the catalogue.
  const Artist* FindArtist(const std::string& id) const;
  const AV* FindAV(const std::string& id) const;
  const SongData* FindSongData(const std::string& id) const;
  const Song* FindSong(const std::string& id) const;
  const Skin* FindSkin(const std::string& id) const;  // frontend skins only

  bool HasArtist(const std::string& id) const { return FindArtist(id) != nullptr; }
  int GetArtistCount() const { return static_cast<int>(artists_.size()); }

  int GetSongCount() const { return static_cast<int>(songs_.size()); }
  const Song* GetSong(int index) const;  // null out of range
  // Position of the song in load order, -1 when it is not one of ours.
  int GetSongIndex(const Song* song) const;

  const std::vector<SongGroup>& GetSongGroups() const { return groups_; }
  const std::vector<Skin>& GetFrontendSkins() const { return frontendSkins_; }
  const std::vector<std::string>& GetGameSkins() const { return gameSkins_; }
  // The ids of the songs the attract table names (every song of each id, in
  // table order), or of every song below 1000 when it names none. Whether a
  // song can be replayed is decided where the attract pick is made.
  const std::vector<std::string>& GetAttractSongs() const { return attractSongs_; }
  // The leaderboard of a song id, "" when unmapped.
  std::string GetLeaderboard(const std::string& songId) const;

  const std::string& GetGameName() const { return gameName_; }
  const std::string& GetDefaultFrontendSkinId() const { return defaultFrontendSkin_; }
  const std::string& GetGameSkinId() const { return gameSkin_; }

 private:
  void Clear();
  void LoadArtists(const XmlElement* table);
  void LoadSongData(const XmlElement* table);
  void LoadAVs(const XmlElement* table);
  void LoadSongs(const XmlElement* table);
  void LoadGroups(const XmlElement* table);
  void LoadFrontendSkins(const XmlElement* table);
  void LoadGameSkins(const XmlElement* table);
  void LoadSettings(const XmlElement* table);
  void LoadAttractSongs(const XmlElement* table);
  void LoadLeaderboards(const XmlElement* table);

  std::vector<Artist> artists_;
  std::vector<SongData> songData_;
  std::vector<AV> avs_;
  std::vector<std::unique_ptr<Song>> songs_;
  std::vector<SongGroup> groups_;
  std::vector<Skin> frontendSkins_;
  std::vector<std::string> gameSkins_;
  std::map<std::string, std::string> leaderboards_;
  std::vector<std::string> attractSongs_;
  std::string gameName_;
  std::string defaultFrontendSkin_;
  std::string gameSkin_;
  // Id to the position of its first record.
  std::unordered_map<std::string, size_t> artistIndex_;
  std::unordered_map<std::string, size_t> songDataIndex_;
  std::unordered_map<std::string, size_t> avIndex_;
  std::unordered_map<std::string, size_t> songIndex_;
  std::unordered_map<std::string, size_t> skinIndex_;
  std::unordered_map<const Song*, size_t> songPositions_;
};

// The one database of the running game; null until the frontend has made it.
ContentDatabase* GetContentDatabase();
// Not owned; the caller keeps it alive while it is set.
void SetContentDatabase(ContentDatabase* database);

// True when the song belongs to another language's songs or to the academy,
// so song lists and the attract mode leave it out.
// The first form uses the current language of the string table.
bool IsSongForOtherLanguage(const Song& song);
bool IsSongForOtherLanguage(const Song& song, int language);
