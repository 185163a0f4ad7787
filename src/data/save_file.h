// The saved game on disk: the profile's raw block as "file.sav" and its CRC-32
// as "checksum" in the per-user folder, behind a small request interface with
// completion callbacks. Every request runs to completion inside the call, so
// the callbacks have run before the request function returns.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kSaveBlockSize = 360384;  // bytes of "file.sav"

// Result codes handed to the callbacks (the detail argument is always 0).
enum SaveResult : int {
  kSaveResultOk = 0,
  kSaveResultNoSave = 1,       // "file.sav" cannot be opened (exists check)
  kSaveResultWriteFailed = 5,  // write or delete failed
  kSaveResultReadFailed = 7,   // read failed or checksum mismatch
};

// Request kinds.
enum SaveRequestKind : int {
  kSaveRequestSave = 0,
  kSaveRequestExists = 1,
  kSaveRequestLoad = 3,
  kSaveRequestDelete = 4,
  kSaveRequestNoOp = 5,
  kSaveRequestVerify = 6,
};

using SaveRequestCallback = void (*)(void* context, int result, int detail);
using SaveStatusReply = void (*)(void* context, int answer);
using SaveStatusCallback = void (*)(void* context, int message, int value, int button1, int button2, int button3,
                                    SaveStatusReply reply);

// Whoever holds the saved block (the player profile). Kept apart from the
// profile itself so the file layer does not depend on the content subsystem.
class SaveBlockOwner {
 public:
  virtual ~SaveBlockOwner() = default;
  // kSaveBlockSize bytes, valid for the owner's lifetime.
  virtual uint8_t* GetSaveBlock() = 0;
  // Brings the block up to date before it is written.
  virtual void PackTables() = 0;
  // The block has just been replaced by a loaded save.
  virtual void OnLoaded() = 0;
};

// Not owned; null detaches. Without an owner a save completes with 5 and a
// successful load copies into nothing.
void SetSaveBlockOwner(SaveBlockOwner* owner);

// CRC-32, most-significant bit first, polynomial 0x04C11DB7, initial value 0,
// no reflection and no final XOR. A length below 1 gives 0.
uint32_t Crc32(const void* data, long length);

// Takes GetUserDataFolder() as the save folder and allocates the save buffer.
void InitSaveSystem();
// The same with an explicit folder (ending in "/", or "" for the current one).
void InitSaveSystemInFolder(const std::string& folder);
void ShutdownSaveSystem();

// Packs the owner's tables and writes the block.
void SaveProfile(SaveRequestCallback callback, void* context);
void RequestCheckSaveExists(SaveRequestCallback callback, void* context);
// On success the owner's block is replaced and OnLoaded runs; on failure the
// owner keeps its block.
void RequestLoadProfile(SaveRequestCallback callback, void* context);
void RequestDeleteSave(SaveRequestCallback callback, void* context);
void RequestSaveNoOp(SaveRequestCallback callback, void* context);
// Has no data to check, so it always completes with 7.
void RequestVerifySave(SaveRequestCallback callback, void* context);

// Registered by the memory-card screen; told about every completion (with
// message 0, value 0, no buttons) before the caller's callback. Null clears.
void SetSaveStatusCallback(SaveStatusCallback callback, void* context);

// The checksum of the last save written or read, 0 before either.
uint32_t GetStoredChecksum();
