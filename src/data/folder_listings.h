// FolderListings: finds a name in a folder ignoring case from one listing of
// the folder, read on the first miss there and kept.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace jynDisk {

// Walking a folder for every name missed with its exact case costs a whole
// listing each time: 500 such names in a folder of 100,000 files kept the game
// from its title for a minute and a half. A listing is read once per folder
// and kept as long as this object, so it may only serve folders whose files do
// not change under the game: the game's own data folder, which the game never
// writes (its saves and settings go to the per-user folder, read by name).
class FolderListings {
 public:
  // At most this many entries of one folder are listed; the game's largest
  // data folder holds 32, so 4,096 (128x) leaves room for a skin of many
  // pictures while a folder of absurdly many files costs bounded time and
  // memory. Names past it are found with their exact case only, and the
  // folder is named once on stdout.
  static constexpr uint32_t kMaxListedEntries = 4096;

  // The real name of the entry of folder that equals name ignoring ASCII case;
  // "" when there is none or the folder cannot be listed. Where two entries
  // differ only in case, the first listed is the one found.
  std::string Find(const std::string& folder, const std::string& name);

  // Folder listings read so far (each is read once).
  uint32_t ListingsRead() const { return listingsRead_; }

 private:
  using Listing = std::unordered_map<std::string, std::string>;  // lower-cased name -> real name
  const Listing& ListingOf(const std::string& folder);

  std::unordered_map<std::string, Listing> byFolder_;
  uint32_t listingsRead_ = 0;
};

}  // namespace jynDisk
