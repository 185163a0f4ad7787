// The capture device list: enumerated, de-duplicated by name, ranked so that
// microphones and headsets come first.
#pragma once

#include <string>
#include <vector>

namespace platform {
class CaptureBackend;
}

namespace Audio {

// A capture device: its shown name and the identity the system opens it by.
// A device bound by name only (from the saved choice, not listed yet) has no
// identity until a device of that name is listed.
struct CaptureDevice {
  std::string name;        // unique within the list ("Mic", "Mic (2)", ...)
  std::string systemName;  // what the backend opens
  int ordinal = -1;        // position in the enumeration; -1: no identity
  bool HasIdentity() const { return ordinal >= 0; }
  bool SameIdentity(const CaptureDevice& other) const {
    return ordinal == other.ordinal && systemName == other.systemName;
  }
};

// The backend the device list and the microphones use, chosen by the program
// (borrowed; it must outlive the microphones). Null, the default, has no devices.
void SetCaptureBackend(platform::CaptureBackend* backend);
platform::CaptureBackend& GetCaptureBackend();

// Names as enumerated → list entries: a repeated name becomes "%s (%d)" with the
// first free number from 2 to 10 (past that the entry keeps the repeated name).
std::vector<CaptureDevice> NameCaptureDevices(const std::vector<std::string>& enumerated);
// Microphones, then headsets, then Logitech devices, then the rest, each group in
// enumeration order. Lists of fewer than two are left alone.
std::vector<CaptureDevice> RankCaptureDevices(const std::vector<CaptureDevice>& devices);

// The process-wide list (guarded; any thread).
void RebuildCaptureDeviceList();
int GetCaptureDeviceCount();
CaptureDevice GetCaptureDevice(int index);       // a copy; empty for a bad index
int FindCaptureDevice(const std::string& name);  // -1 when absent

}  // namespace Audio
