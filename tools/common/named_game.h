// The staged game under a name no other process has, beside it so its data
// is found as usual: a game already running on the machine (someone playing,
// another road) would make a copy of the same name refuse to start as a
// second instance. For the tools and tests that run the real game.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

class UniquelyNamedGame {
 public:
  // A hard link (else a copy) of stageDir/lyrvan named stageDir/<prefix><pid>;
  // it goes with the object.
  UniquelyNamedGame(const std::filesystem::path& stageDir, const std::string& prefix)
      : path_(stageDir / (prefix + std::to_string(getpid()))) {
    const std::filesystem::path game = stageDir / "lyrvan";
    std::error_code error;
    std::filesystem::remove(path_, error);
    if (link(game.c_str(), path_.c_str()) != 0) std::filesystem::copy_file(game, path_, error);
  }
  ~UniquelyNamedGame() {
    std::error_code error;
    std::filesystem::remove(path_, error);
  }
  UniquelyNamedGame(const UniquelyNamedGame&) = delete;
  UniquelyNamedGame& operator=(const UniquelyNamedGame&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
