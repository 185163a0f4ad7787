// A private temporary folder for one test, removed with everything in it.
#pragma once

#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string File(const std::string& relative) const;
  // Writes a file (creating its folders); false on failure.
  bool Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
};

// Sets an environment variable for the rest of this test process.
void SetEnv(const char* name, const std::string& value);

}  // namespace testing_support
