#include "audio/capture_devices.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/capture.h"

namespace Audio {

namespace {

// Atomic, so the backend can be installed on one thread and read on another without taking the
// list mutex.
std::atomic<platform::CaptureBackend*> g_backend{nullptr};

// Stands in until the program installs its backend: no device to list or open.
class NoCaptureDevices final : public platform::CaptureBackend {
 public:
  std::vector<std::string> EnumerateCaptureDevices() override { return {}; }
  std::unique_ptr<platform::DuplexStream> OpenDuplex(const std::string&, const platform::PcmFormat&, uint32_t,
                                                     uint32_t) override {
    return nullptr;
  }
};

// Function-local statics, so both the mutex and the list are constructed on first use whatever the
// static initialisation order.
std::mutex& ListMutex() {
  static std::mutex m;
  return m;
}
std::vector<CaptureDevice>& List() {
  static std::vector<CaptureDevice> list;
  return list;
}

bool Listed(const std::vector<CaptureDevice>& list, const std::string& name) {
  for (const CaptureDevice& d : list) {
    if (d.name == name) return true;
  }
  return false;
}

constexpr int kFirstDuplicateNumber = 2;
constexpr int kLastDuplicateNumber = 10;
constexpr size_t kMaxNameBytes = 1024;

// Matching is a case-sensitive substring search, so each casing is listed separately; the order of
// this array sets the order of the groups.
const char* const kRankKeywords[] = {"Microphone", "microphone", "MICROPHONE", "Headset",  "headset",
                                     "HEADSET",    "HeadSet",    "Logitech",   "logitech", "LOGITECH"};

// Cuts a name to at most kMaxNameBytes without splitting a UTF-8 sequence.
std::string CutName(const std::string& name) {
  if (name.size() <= kMaxNameBytes) return name;
  size_t end = kMaxNameBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

}  // namespace

void SetCaptureBackend(platform::CaptureBackend* backend) { g_backend.store(backend); }

platform::CaptureBackend& GetCaptureBackend() {
  platform::CaptureBackend* b = g_backend.load();
  static NoCaptureDevices none;
  return b ? *b : none;
}

std::vector<CaptureDevice> NameCaptureDevices(const std::vector<std::string>& enumerated) {
  std::vector<CaptureDevice> list;
  for (size_t i = 0; i < enumerated.size(); ++i) {
    CaptureDevice d;
    d.systemName = enumerated[i];
    d.ordinal = static_cast<int>(i);
    d.name = CutName(enumerated[i]);
    // Names are compared after cutting, so two long names that share their first kMaxNameBytes
    // also count as repeats; e.g. three "Mic" entries become "Mic", "Mic (2)" and "Mic (3)".
    if (Listed(list, d.name)) {
      const std::string base = d.name;
      char buffer[kMaxNameBytes + 16];
      for (int n = kFirstDuplicateNumber; n <= kLastDuplicateNumber; ++n) {
        // The buffer has 16 bytes beyond the longest cut name, enough for the suffix " (%d)" and
        // the terminator.
        std::snprintf(buffer, sizeof(buffer), "%s (%d)", base.c_str(), n);
        d.name = buffer;
        if (!Listed(list, d.name)) break;
      }
    }
    list.push_back(d);
  }
  return list;
}

std::vector<CaptureDevice> RankCaptureDevices(const std::vector<CaptureDevice>& devices) {
  if (devices.size() < 2) return devices;
  std::vector<CaptureDevice> ranked;
  // Identity is the ordinal plus the system name, so a device matching several keywords lands only
  // in the first group it matches.
  auto taken = [&ranked](const CaptureDevice& d) {
    for (const CaptureDevice& r : ranked) {
      if (r.SameIdentity(d)) return true;
    }
    return false;
  };
  for (const char* keyword : kRankKeywords) {
    for (const CaptureDevice& d : devices) {
      if (d.name.find(keyword) != std::string::npos && !taken(d)) ranked.push_back(d);
    }
  }
  for (const CaptureDevice& d : devices) {
    if (!taken(d)) ranked.push_back(d);
  }
  return ranked;
}

void RebuildCaptureDeviceList() {
  // Enumeration and ranking run outside the lock, so readers wait only for the move.
  std::vector<CaptureDevice> fresh =
      RankCaptureDevices(NameCaptureDevices(GetCaptureBackend().EnumerateCaptureDevices()));
  std::lock_guard<std::mutex> lock(ListMutex());
  List() = std::move(fresh);
}

int GetCaptureDeviceCount() {
  std::lock_guard<std::mutex> lock(ListMutex());
  return static_cast<int>(List().size());
}

CaptureDevice GetCaptureDevice(int index) {
  std::lock_guard<std::mutex> lock(ListMutex());
  // An index out of range returns a default device whose ordinal is -1, meaning it has no
  // identity.
  if (index < 0 || index >= static_cast<int>(List().size())) return CaptureDevice{};
  return List()[static_cast<size_t>(index)];
}

int FindCaptureDevice(const std::string& name) {
  std::lock_guard<std::mutex> lock(ListMutex());
  for (size_t i = 0; i < List().size(); ++i) {
    if (List()[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace Audio
