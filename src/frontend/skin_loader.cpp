#include "frontend/skin_loader.h"

#include <algorithm>

#include "data/input_source.h"

namespace Frontend {

void ServeSkinFileRequests(const std::string& folder, std::vector<SkinFileRequest> requests) {
  // std::string compares as unsigned bytes, which is the order wanted.
  std::stable_sort(requests.begin(), requests.end(),
                   [](const SkinFileRequest& a, const SkinFileRequest& b) { return a.fileName < b.fileName; });
  for (SkinFileRequest& request : requests) {
    std::vector<char> bytes;
    jynDisk::ReadWholeFile(folder + "/" + request.fileName, bytes);
    const uint32_t count = static_cast<uint32_t>(bytes.size() - 1);  // less the terminating NUL
    if (request.complete) request.complete(reinterpret_cast<const uint8_t*>(bytes.data()), count);
  }
}

std::vector<char> ReadSkinScript(const std::string& folder) {
  // A missing script reads as empty text (the file layer names it).
  std::vector<char> text;
  jynDisk::ReadWholeFile(folder + "/" + kSkinScriptName, text);
  return text;
}

}  // namespace Frontend
