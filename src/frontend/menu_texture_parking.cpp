/*
 * Parks unseen skin textures while a full-screen cover lasts, then makes them again within a
 * budget for each frame. Frame counts covered frames, records the scene number the cover began in,
 * and calls Park once the count reaches 30. ParkBeforeCover parks at once and sets holdingFor_, so
 * Frame unparks nothing until that screen has covered. parked_ works as a stack whose back is made
 * again first.
 */
#include "frontend/menu_texture_parking.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

void MenuTextureParking::Frame(bool covered, const void* screen, std::span<const SkinScene> skins,
                               const glScene::Scene* screenScene, std::span<const TextureHandle* const> kept) {
  // The hold ends once its screen covers, or once another screen becomes current.
  if (holdingFor_ && (covered || screen != holdingFor_)) holdingFor_ = nullptr;
  if (!covered) {
    coveredFrames_ = 0;
    if (!holdingFor_) UnparkSome();
    return;
  }
  if (coveredFrames_ == 0) {
    // The scene this frame draws in, whether it has begun yet or not.
    coveredSince_ = IsSceneOpen() ? GetSceneCount() : GetSceneCount() + 1;
  }
  // The counter stops at 30, so one cover parks only once however long it lasts.
  if (coveredFrames_ < kCoveredFramesBeforeParking && ++coveredFrames_ == kCoveredFramesBeforeParking)
    Park(skins, screenScene, kept);
}

void MenuTextureParking::ParkBeforeCover(const void* screen, std::span<const SkinScene> skins,
                                         const glScene::Scene* screenScene,
                                         std::span<const TextureHandle* const> kept) {
  // No scene is numbered this high: nothing counts as drawn.
  coveredSince_ = UINT32_MAX;
  Park(skins, screenScene, kept);
  holdingFor_ = screen;
}

void MenuTextureParking::Park(std::span<const SkinScene> skins, const glScene::Scene* screenScene,
                              std::span<const TextureHandle* const> kept) {
  // What the covering screen's own scene shows stays (its pause menu may open
  // at any moment).
  std::unordered_set<const TextureHandle*> shown(kept.begin(), kept.end());
  if (screenScene) {
    for (const auto& component : screenScene->GetComponents()) {
      const auto* sprite = dynamic_cast<const glScene::Sprite*>(component.get());
      if (sprite && sprite->GetTexture()) shown.insert(sprite->GetTexture()->GetHandle());
    }
  }
  for (const SkinScene& skin : skins) {
    if (!skin.scene || !skin.folder) continue;
    for (const auto& component : skin.scene->GetComponents()) {
      const auto* texture = dynamic_cast<const glScene::Texture*>(component.get());
      TextureHandle* handle = texture ? texture->GetHandle() : nullptr;
      // Skipped: handles with no texture, any bound in a scene at or after the cover began, and
      // those the covering screen or kept shows.
      if (!handle || !handle->texture || handle->boundScene >= coveredSince_ || shown.count(handle)) continue;
      if (ParkTexture(handle, std::string(skin.folder) + "/" + texture->GetFileName()))
        parked_.push_back({handle, skin.scene});
    }
  }
  // Made again in the order they were parked.
  std::reverse(parked_.begin(), parked_.end());
}

void MenuTextureParking::UnparkSome() {
  uint64_t budget = kUnparkTexelsPerFrame;
  while (!parked_.empty() && budget > 0) {
    TextureHandle* handle = parked_.back().handle;
    parked_.pop_back();
    if (!IsTextureParked(handle)) continue;  // made again already, when it was bound
    UnparkTexture(handle);
    const uint64_t texels = uint64_t{handle->textureWidth} * handle->textureHeight;
    // At least one texel is charged and never more than what is left, so the unsigned budget
    // cannot wrap and each frame makes at least one texture again; e.g. 512 x 512 textures come
    // back four a frame.
    budget -= std::min(budget, std::max<uint64_t>(texels, 1));
  }
}

void MenuTextureParking::Forget(const glScene::Scene* skin) {
  parked_.erase(
      std::remove_if(parked_.begin(), parked_.end(), [skin](const ParkedTexture& p) { return p.skin == skin; }),
      parked_.end());
}

std::vector<TextureHandle*> MenuTextureParking::Parked() const {
  std::vector<TextureHandle*> handles;
  for (const ParkedTexture& p : parked_) handles.push_back(p.handle);
  return handles;
}

}  // namespace Frontend
