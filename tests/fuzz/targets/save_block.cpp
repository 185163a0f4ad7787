// The profile's saved block as a load hands it over: unpacked into the
// tables, read back, changed and packed again.
#include <algorithm>
#include <cstring>

#include "content/player_profile.h"
#include "fuzz_target.h"

LYRVAN_FUZZ_TARGET(save_block) {
  PlayerProfile profile;
  std::memcpy(profile.GetSaveBlock(), data, std::min(size, kSaveBlockSize));
  profile.OnLoaded();
  char name[kPlayerNameBytes];
  profile.GetPlayerName1(name);
  profile.GetPlayerName2(name);
  profile.GetAwardBits();
  for (int table = -1; table <= profile.GetTableCount(); ++table) profile.GetTableRecord(table);
  HighScoreEntry entry;
  profile.InsertHighScore(entry);
  profile.CountSongPlay(0);
  profile.PackTables();
}
