/*
 * Finds a name in a folder ignoring case, lowering each byte with tolower. Find goes through
 * ListingOf, which either serves a kept listing or reads the folder once into a map from lowered
 * names to real names. Listings are never refreshed, so a file added or renamed later is not seen.
 */
#include "data/folder_listings.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/printable_text.h"

namespace jynDisk {
namespace {

std::string Lowered(const std::string& name) {
  std::string lowered = name;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

}  // namespace

std::string FolderListings::Find(const std::string& folder, const std::string& name) {
  const Listing& listing = ListingOf(folder);
  auto it = listing.find(Lowered(name));
  return it == listing.end() ? std::string() : it->second;
}

const FolderListings::Listing& FolderListings::ListingOf(const std::string& folder) {
  auto known = byFolder_.find(folder);
  if (known != byFolder_.end()) return known->second;
  // A folder that cannot be listed is kept as empty too, so it is not tried
  // again for every name.
  Listing& listing = byFolder_[folder];
  ++listingsRead_;
  std::error_code ec;
  std::filesystem::directory_iterator it(std::filesystem::path(folder), ec);
  uint32_t listed = 0;
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // The check comes before counting, so exactly kMaxListedEntries names are kept; the message
    // prints once per folder because the listing is cached.
    if (listed == kMaxListedEntries) {
      printf("folder %s holds more than %u entries: names past them are found only with their exact case\n",
             PrintableText(folder).c_str(), kMaxListedEntries);
      break;
    }
    ++listed;
    const std::string real = it->path().filename().string();
    // emplace keeps the first real name when two entries lower to the same key.
    listing.emplace(Lowered(real), real);
  }
  return listing;
}

}  // namespace jynDisk
