/*
 * Makes a fresh private folder under the system's temporary directory when constructed and deletes
 * it, with everything below it, when destroyed. File joins a relative path onto that folder, and
 * Write and Read both go through File, so every path a test names lands inside it.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lyrvan-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, hence the writable buffer; if it fails, path_ stays
  // empty and the destructor skips removal.
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& relative) const { return path_ + "/" + relative; }

bool TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path file = File(relative);
  std::error_code ignored;
  // Missing parent folders are made first, so a relative path like "a/b/c.txt" can be written in
  // one call; errors here surface as a failed stream below.
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(File(relative), std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

}  // namespace testing_support
