// The frontend's sound events through the game's sound manager: the skin's
// event project (its group) and one handle per event index.
//
// Main thread only. Owns the project resource and the handles it creates.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "frontend/frontend_manager.h"

class SoundEventHandle;
class SoundManager;

namespace JynSound {
class SoundEventResource;
}

namespace Frontend {

class ManagerFrontendSounds final : public FrontendSounds {
 public:
  // Borrows the manager, which outlives this object.
  explicit ManagerFrontendSounds(SoundManager& manager);
  ~ManagerFrontendSounds() override;

  bool LoadGroup(const std::string& group) override;
  void UnloadGroup() override;
  void CreateEvent(int index, const char* name) override;
  void DestroyEvent(int index) override;
  bool HasEvent(int index) const override;
  void Play(int index) override;
  void PauseAll() override;
  void ResumeAll() override;

 private:
  SoundManager& manager_;
  std::unique_ptr<JynSound::SoundEventResource> group_;
  std::array<SoundEventHandle*, kSoundEventCount> events_{};  // owned through manager_
};

}  // namespace Frontend
