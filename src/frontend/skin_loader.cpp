#include "frontend/skin_loader.h"

#include <algorithm>

#include "data/input_source.h"

namespace Frontend {

void SortSkinFileRequests(std::vector<SkinFileRequest>& requests) {
  // std::string compares as unsigned bytes, which is the order wanted.
  std::stable_sort(requests.begin(), requests.end(),
                   [](const SkinFileRequest& a, const SkinFileRequest& b) { return a.fileName < b.fileName; });
}

void ServeSkinFileRequest(const std::string& folder, SkinFileRequest& request, ReadBudget* budget) {
  std::vector<char> bytes;
  if (!budget || budget->Spend(kSkinFileReadItem, 1))
    jynDisk::ReadWholeFile(folder + "/" + request.fileName, bytes, request.kind);
  uint32_t count = bytes.empty() ? 0 : static_cast<uint32_t>(bytes.size() - 1);  // less the terminating NUL
  if (budget && !budget->Spend(kSkinFileBytesItem, count)) count = 0;
  static const uint8_t kNothing = 0;  // what zero bytes are served from
  if (request.complete) request.complete(count ? reinterpret_cast<const uint8_t*>(bytes.data()) : &kNothing, count);
}

void ServeSkinFileRequests(const std::string& folder, std::vector<SkinFileRequest> requests, ReadBudget* budget) {
  SortSkinFileRequests(requests);
  for (SkinFileRequest& request : requests) ServeSkinFileRequest(folder, request, budget);
}

std::vector<char> ReadSkinScript(const std::string& folder) {
  // A missing script reads as empty text (the file layer names it).
  std::vector<char> text;
  jynDisk::ReadWholeFile(folder + "/" + kSkinScriptName, text, jynDisk::kScriptFile);
  return text;
}

}  // namespace Frontend
