/*
 * Connects a SkinGrid to the skin select scene. On entry it creates every skin's icon and banner
 * texture, finds the buttons, highlight, arrows, banner and name nodes, and fills them from the
 * grid. HandleInput turns pointer or pad presses into grid steps and refreshes only what a change
 * needs. Accepting a different skin starts switch_, whose events in UpdateActive unload the
 * current skin, load the chosen one and rebuild the scene. On exit the loaded skin's id is stored
 * in the profile; on leave the textures and node pointers are dropped.
 */
#include "frontend/results/skin_select_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/pad.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/results/option_screen_parts.h"
#include "frontend/skin_loader.h"
#include "frontend/sound_events.h"
#include "platform/message_text.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"

namespace Frontend {

namespace {

// Formatted with column then row, both counting from 1: slot 7 becomes "themeButton_32".
constexpr const char* kButtonFormat = "themeButton_%d%d";  // column, row from 1
constexpr const char* kHighlight = "themeButton_hl";
constexpr const char* kUpArrow = "Theme_up_arrow";
constexpr const char* kDownArrow = "Theme_down_arrow";
constexpr const char* kBanner = "themeBanner";
constexpr const char* kSkinName = "themeSkinName";

// A texture made from one file of a skin folder (unloaded when it is missing).
std::unique_ptr<glScene::Texture> SkinTexture(const Skin& skin, const std::string& file) {
  auto texture = std::make_unique<glScene::Texture>(skin.root + "/" + file);
  texture->SetFileName(file);
  // An empty file name gives a texture with that name and sends no request.
  if (file.empty()) return texture;
  glScene::Texture* target = texture.get();
  std::vector<SkinFileRequest> requests;
  // The request fills the texture through a raw pointer to it, while ownership stays with the
  // returned unique_ptr.
  requests.push_back(
      {file, [target](const uint8_t* bytes, uint32_t count) { glScene::Texture::Complete(bytes, count, target); }});
  ServeSkinFileRequests(skin.root, std::move(requests));
  return texture;
}

}  // namespace

SkinSelectScreen::SkinSelectScreen(std::string name, ScreenWorld world, SkinSelectWorld skins)
    : Screen(std::move(name), "scripts/themes.lua", std::move(world)), world_(std::move(skins)) {
  SetFadeDurations(0.0f, 0.0f);
}

SkinSelectScreen::~SkinSelectScreen() = default;

const std::vector<Skin>* SkinSelectScreen::Skins() const {
  // A list from the injected callback comes first. Without one, the content database's frontend
  // skins are used, or null when there is no content.
  if (world_.skins)
    if (const std::vector<Skin>* skins = world_.skins()) return skins;
  const ContentDatabase* content = GetContent();
  return content ? &content->GetFrontendSkins() : nullptr;
}

int SkinSelectScreen::GetSkinCount() const {
  const std::vector<Skin>* skins = Skins();
  // Capped at kMaxSkins, so skins past that are neither listed, given textures nor selectable.
  return skins ? std::min(static_cast<int>(skins->size()), kMaxSkins) : 0;
}

const glScene::Texture* SkinSelectScreen::GetIcon(int skin) const {
  if (skin < 0 || skin >= static_cast<int>(icons_.size())) return nullptr;
  return icons_[skin]->IsLoaded() ? icons_[skin].get() : nullptr;
}

void SkinSelectScreen::CreateDeviceResources() {
  // Releasing first keeps repeated calls from appending a second set to icons_ and banners_.
  ReleaseDeviceResources();
  // Every skin's icon and banner only while they can show: kept from start-up
  // they held 1.6 MB through every song.
  if (!visited_) return;
  const std::vector<Skin>* skins = Skins();
  if (!skins) return;
  if (static_cast<int>(skins->size()) > kMaxSkins)
    std::printf("%d frontend skins: the skin select screen shows the first %d\n", static_cast<int>(skins->size()),
                kMaxSkins);
  // Pushed in skin order, so icons_ and banners_ share the grid's skin indices.
  for (int i = 0; i < GetSkinCount(); ++i) {
    icons_.push_back(SkinTexture((*skins)[i], (*skins)[i].icon));
    banners_.push_back(SkinTexture((*skins)[i], (*skins)[i].banner));
  }
}

void SkinSelectScreen::ReleaseDeviceResources() {
  icons_.clear();
  banners_.clear();
}

int SkinSelectScreen::LoadedIndex() const {
  const Skin* loaded = Skinning().GetLoadedSkin();
  const std::vector<Skin>* skins = Skins();
  if (!loaded || !skins) return -1;
  for (int i = 0; i < GetSkinCount(); ++i)
    if ((*skins)[i].id == loaded->id) return i;
  return -1;
}

void SkinSelectScreen::FindNodes() {
  for (int slot = 0; slot < kSkinGridSlots; ++slot) {
    char name[32];
    std::snprintf(name, sizeof(name), kButtonFormat, slot % kSkinGridColumns + 1, slot / kSkinGridColumns + 1);
    buttons_[slot] = options::Find<glScene::Sprite>(*this, name);
  }
  highlight_ = options::FindNode(*this, kHighlight);
  upArrow_ = options::FindNode(*this, kUpArrow);
  downArrow_ = options::FindNode(*this, kDownArrow);
  banner_ = options::Find<glScene::Sprite>(*this, kBanner);
  name_ = options::Find<glScene::Text>(*this, kSkinName);
}

void SkinSelectScreen::FillGrid() {
  for (int slot = 0; slot < kSkinGridSlots; ++slot) {
    glScene::Sprite* button = buttons_[slot];
    if (!button) continue;
    const int skin = grid_.SkinAtSlot(slot);
    // Buttons past the last skin hide. An icon is set only when textures exist for that skin, so a
    // grid filled before CreateDeviceResources loaded anything just shows visibility.
    button->SetVisible(skin >= 0);
    if (skin >= 0 && skin < static_cast<int>(icons_.size())) button->SetTexture(icons_[skin].get());
  }
}

void SkinSelectScreen::RefreshArrows() {
  if (upArrow_) upArrow_->SetColor(grid_.UpArrowColour());
  if (downArrow_) downArrow_->SetColor(grid_.DownArrowColour());
}

void SkinSelectScreen::ShowSelected() {
  const int skin = grid_.GetSelected();
  const std::vector<Skin>* skins = Skins();
  if (!skins || skin < 0 || skin >= GetSkinCount()) return;
  if (banner_ && skin < static_cast<int>(banners_.size())) banner_->SetTexture(banners_[skin].get());
  if (name_) {
    char key[128];
    // The skin's name is formatted into a string key of at most 127 characters, and snprintf
    // truncates anything longer. The key is then looked up, and an unknown key shows as written.
    std::snprintf(key, sizeof(key), kSkinNameFormat, (*skins)[skin].name.c_str());
    name_->SetText(options::TextByKey(*this, key));
  }
}

void SkinSelectScreen::MoveHighlight() {
  const int slot = grid_.SelectedSlot();
  if (!highlight_) return;
  // Hidden with no skins, or when the selected slot's button is absent from the scene.
  highlight_->SetVisible(slot >= 0 && buttons_[slot]);
  if (slot >= 0 && buttons_[slot]) highlight_->SetPosition(buttons_[slot]->GetPosition());
}

void SkinSelectScreen::BuildScreen() {
  // The grid state comes first, because the fill, arrow, highlight and banner steps below all read
  // it, and the last three also need the nodes found here.
  grid_.Enter(GetSkinCount(), LoadedIndex());
  FindNodes();
  options::Show(upArrow_, grid_.ArrowsShown());
  options::Show(downArrow_, grid_.ArrowsShown());
  FillGrid();
  RefreshArrows();
  MoveHighlight();
  ShowSelected();
}

void SkinSelectScreen::OnEnterBegin() {
  // Set before CreateDeviceResources, which otherwise creates no textures.
  visited_ = true;
  CreateDeviceResources();
  Screen::OnEnterBegin();
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  BuildScreen();
}

void SkinSelectScreen::OnActive() { RefreshArrows(); }

void SkinSelectScreen::OnExitBegin() {
  Screen::OnExitBegin();
  const Skin* loaded = Skinning().GetLoadedSkin();
  PlayerProfile* profile = GetProfile();
  if (!loaded || !profile) return;
  // Skin ids are strings, and the profile keeps their numeric value. A save is requested only when
  // that value changed.
  const int id = std::atoi(loaded->id.c_str());
  if (id != profile->GetSkinId()) {
    profile->SetSkinId(id);
    Saving().AskToSaveChanges();
  }
}

void SkinSelectScreen::OnLeave() {
  Screen::OnLeave();
  // The node pointers refer to this visit's scene, so they are cleared with the textures.
  visited_ = false;
  ReleaseDeviceResources();
  for (glScene::Sprite*& button : buttons_) button = nullptr;
  highlight_ = upArrow_ = downArrow_ = nullptr;
  banner_ = nullptr;
  name_ = nullptr;
}

void SkinSelectScreen::UpdateActive(float dt) {
  switch (switch_.Update(dt)) {
    case SkinSwitch::Event::UnloadSkin:
      // The scene is unloaded before the skin it was built from.
      if (ScreenScene* scene = GetScreenScene()) scene->Unload();
      Skinning().UnloadSkin();
      break;
    case SkinSwitch::Event::LoadSkin: {
      const std::vector<Skin>* skins = Skins();
      const int chosen = grid_.GetSelected();
      if (skins && chosen >= 0 && chosen < GetSkinCount()) {
        Skinning().SelectSkin((*skins)[chosen].id);
        Skinning().LoadSkin();
      }
      options::ShowCursor(*this, false);
      // The base entry builds the scene again from the newly loaded skin, and BuildScreen then
      // reconnects the nodes and grid.
      Screen::OnEnterBegin();  // the scene again, in the new skin
      BuildScreen();
      MenuVideo().ResumeMenuVideo(kMenuVideoResumeSeconds);
      break;
    }
    case SkinSwitch::Event::Done:
      RefreshArrows();
      break;
    case SkinSwitch::Event::None:
      break;
  }
}

int SkinSelectScreen::PointedSlot() const {
  float x = 0.0f, y = 0.0f;
  if (!options::Pointer(*this, &x, &y)) return -1;
  for (int slot = 0; slot < kSkinGridSlots; ++slot)
    if (buttons_[slot] && buttons_[slot]->IsVisible() && options::Over(buttons_[slot], x, y)) return slot;
  return -1;
}

void SkinSelectScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  const int pointed = PointedSlot();
  SkinGrid::Step step;
  // The pointer wins only when the cursor moved and lies over a visible button. Otherwise the
  // frame's keys and wheel drive the grid.
  if (pad->HasCursorMoved() && pointed >= 0) {
    step = grid_.Point(pointed);
  } else {
    SkinGridKeys keys;
    keys.left = pad->IsPressed(PadButton::Left);
    keys.right = pad->IsPressed(PadButton::Right);
    keys.up = pad->IsPressed(PadButton::Up);
    keys.down = pad->IsPressed(PadButton::Down);
    keys.wheel = WheelStepTowardsUser(pad->GetMouseWheelDelta());
    step = grid_.Navigate(keys);
  }
  if (step.sound) PlaySoundEvent(SoundEvent::Navigate);
  if (step.changed) {
    FillGrid();
    RefreshArrows();
    ShowSelected();
  }
  // Runs every frame, not only on a change, so the highlight tracks the selected button's current
  // position.
  MoveHighlight();

  if (pad->IsPressed(PadButton::Accept)) {
    // A mouse accept away from every button does nothing.
    if (pad->IsAcceptFromMouse() && pointed < 0) return;
    const std::vector<Skin>* skins = Skins();
    const Skin* loaded = Skinning().GetLoadedSkin();
    const int chosen = grid_.GetSelected();
    // Refused with no list, a selection out of range, or the skin that is already loaded.
    if (!skins || chosen < 0 || chosen >= GetSkinCount() || (loaded && (*skins)[chosen].id == loaded->id)) {
      PlaySoundEvent(SoundEvent::NoSelect);
      return;
    }
    // A skin without its folder would leave the frontend with nothing to draw.
    if (ReadSkinScript((*skins)[chosen].root).size() <= 1) {
      std::printf("The skin folder %s has no %s: the skin stays as it is\n",
                  platform::NameInMessage((*skins)[chosen].root).c_str(), kSkinScriptName);
      PlaySoundEvent(SoundEvent::NoSelect);
      return;
    }
    PlaySoundEvent(SoundEvent::MenuSelect);
    // Only starts the switch and the scene's exit command. The unload and load come later, from
    // switch_'s events in UpdateActive.
    switch_.Start();
    MenuVideo().PauseMenuVideo(kMenuVideoPauseSeconds);
    if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kCommandOnExit);
    PlaySoundEvent(SoundEvent::ScoreTableShrinking);
  } else if (pad->IsPressed(PadButton::Back)) {
    PlaySoundEvent(SoundEvent::NoSelect);
    GoBack();
  }
}

void SkinSelectScreen::Render() {
  // While the switch hides the scene, nothing at all is drawn.
  if (!switch_.DrawsScene()) return;
  Screen::Render();
  const int alpha = switch_.BlackAlpha();
  if (alpha <= 0) return;
  const uint32_t previous = GetDrawColour();
  SetBlendMode(kBlendAlpha);
  BindTexture(GetWhiteTexture());
  // The colour carries only the alpha value, in its low byte, over a full-layout quad. The
  // previous draw colour is restored afterwards.
  SetDrawColour(static_cast<uint32_t>(alpha) & 0xFFu);
  DrawQuad(0.0f, 0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
  SetDrawColour(previous);
}

}  // namespace Frontend
