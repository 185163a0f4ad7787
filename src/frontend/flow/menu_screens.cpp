/*
 * Implements a table-driven vertical menu screen: each entry names a target screen and whether
 * leaving for it uses the long song-select fade-out, and there is one button per entry. Back
 * leaves for the named back screen, or returns to the previous screen when none is named; Accept
 * changes to the highlighted entry's target. On entry the cursor menu is bound to the screen's
 * scene and the highlight goes to the last choice or to the top, and each concrete menu adds its
 * own set-up through OnMenuEntered. Dead-end screens have no scene and answer only Back.
 */
#include "frontend/flow/menu_screens.h"

#include "app/pad.h"
#include "frontend/sound_events.h"
#include "render/cursor.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// The menu background video plays (the frontend shows its tiles while it cannot).
void StartMenuVideo(MenuVideoService& video) {
  video.SetMenuVideoEnabled(true);
  video.SetMenuVideoPaused(false);
}

constexpr uint32_t kWhiteTransparent = 0xFFFFFF00u;  // the scene fades these in

glScene::Scene* SceneOf(Screen& screen) {
  ScreenScene* scene = screen.GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

template <typename T>
T* FindIn(glScene::Scene* scene, const char* name) {
  return scene ? scene->FindComponentAs<T>(name) : nullptr;
}

void SetVisible(glScene::Scene* scene, const char* name, bool visible) {
  if (auto* node = FindIn<glScene::Node>(scene, name)) node->SetVisible(visible);
}

}  // namespace

// --- The menu screen base ------------------------------------------------------

LyrvanGenericMenuScreen::LyrvanGenericMenuScreen(std::string name, std::string script, std::vector<MenuEntry> entries,
                                                 std::string back, ScreenWorld world)
    : Screen(name, std::move(script), world),
      menu_(name, CursorMenuWorld(world)),
      entries_(std::move(entries)),
      back_(std::move(back)) {
  // One button per entry keeps the menu's selected index lined up with entries_.
  for (size_t i = 0; i < entries_.size(); ++i) menu_.AddButton();
  menu_.SetVertical(true);
  menu_.Select(0);
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

void LyrvanGenericMenuScreen::Update(float dt) {
  Screen::Update(dt);
  menu_.Update(dt);
}

void LyrvanGenericMenuScreen::UpdateActive(float dt) { menu_.UpdateAppear(dt); }

void LyrvanGenericMenuScreen::OnEnterBegin() {
  // Read before Reset(true) below, so the previous choice can be restored.
  const int kept = menu_.GetSelectedIndex();
  Screen::OnEnterBegin();
  entered_ = false;
  goingBack_ = false;
  menu_.SetScene(SceneOf(*this));
  menu_.SetActive(false);
  menu_.Reset(true);
  menu_.MoveHighlightTo(KeepsHighlight() && kept >= 0 ? kept : 0);
  OnMenuEntered();
}

// Returning keeps the highlight; a fresh entry keeps it only when it comes from a screen other
// than back_, so arriving from the parent menu starts at entry 0, and a menu without back_ starts
// at 0 unless it is returned to.
bool LyrvanGenericMenuScreen::KeepsHighlight() const {
  if (IsBack()) return true;
  const Screen* from = GetEnteredFrom();
  return from && !back_.empty() && from->GetName() != back_;
}

void LyrvanGenericMenuScreen::OnActive() {
  // The menu takes input from activation until OnExitBegin switches it off.
  menu_.SetActive(true);
  menu_.RefreshHighlight();
  entered_ = true;
}

void LyrvanGenericMenuScreen::OnExitBegin() {
  menu_.SetActive(false);
  menu_.OnDeactivate();
  Screen::OnExitBegin();
}

void LyrvanGenericMenuScreen::OnLeave() {
  menu_.SetScene(nullptr);
  // A menu marked as a return screen records its name on leaving, so later screens can come back
  // to it.
  if (IsReturnScreen()) Marks().SetReturnScreen(GetName());
  Screen::OnLeave();
}

void LyrvanGenericMenuScreen::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const MenuEntry& entry = entries_[static_cast<size_t>(index)];
  // A slowFade entry keeps the fade-in and lengthens only the fade-out; the longer fade stays set
  // for later exits unless OnMenuEntered resets it.
  if (entry.slowFade) SetFadeDurations(GetFadeInDuration(), kSongSelectFadeOut);
  // The select sound plays only when the screen change was accepted.
  if (ChangeScreen(entry.target)) PlaySoundEvent(SoundEvent::MenuSelect);
}

void LyrvanGenericMenuScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  // Back first: Escape gives Back and Start in one frame, and Back wins.
  if (pad->IsPressed(PadButton::Back)) {
    menu_.OnBack();
    // An empty back_ returns to whichever screen came before; otherwise goingBack_ is set and the
    // named screen is entered.
    if (back_.empty()) {
      GoBack();
    } else {
      goingBack_ = true;
      ChangeScreen(back_);
    }
  } else if (pad->IsPressed(PadButton::Accept)) {
    // A mouse click counts only when the pointer is over the highlighted button, so clicking empty
    // space does nothing.
    if (pad->IsAcceptFromMouse() && !menu_.IsPointerOverSelection()) return;
    Choose(menu_.GetSelectedIndex());
  }
}

void LyrvanGenericMenuScreen::Render() {
  Screen::Render();
  // The fade quad is drawn after the scene so that it covers it.
  DrawFadeQuad();
}

// --- The six menus -------------------------------------------------------------

MainMenuScreen::MainMenuScreen(std::string name, ScreenWorld world)
    : LyrvanGenericMenuScreen(std::move(name), "scripts/mainmenu.lua",
                              {{"QuickPlay", false},
                               {"SinglePlayer", false},
                               {"Multiplayer", false},
                               {"Personalise", false},
                               {"Options", false}},
                              kTitleScreenName, std::move(world)) {}

// Returning keeps the highlight; a fresh entry keeps it only from the first three submenus, so
// coming from the title starts at QuickPlay.
bool MainMenuScreen::KeepsHighlight() const {
  if (IsBack()) return true;
  const Screen* from = GetEnteredFrom();
  if (!from) return false;
  const std::string& name = from->GetName();
  return name == "QuickPlay" || name == "SinglePlayer" || name == "Multiplayer";
}

void MainMenuScreen::OnMenuEntered() { Mics().SetPadRemovedCheckEnabled(true); }

QuickPlayScreen::QuickPlayScreen(std::string name, ScreenWorld world)
    : LyrvanGenericMenuScreen(std::move(name), "scripts/quick.lua",
                              {{"SongSelectSolo", true}, {"SongSelectVersus", true}, {"SongSelectDuet", true}},
                              kMainMenuName, std::move(world)) {}

void QuickPlayScreen::OnMenuEntered() {
  // Each entry sets the fade-out back to zero, undoing a slow fade that Choose set earlier, so
  // Back leaves without a fade-out.
  SetFadeDurations(GetFadeInDuration(), 0.0f);
  StartMenuVideo(MenuVideo());
}

SinglePlayerScreen::SinglePlayerScreen(std::string name, ScreenWorld world)
    : LyrvanGenericMenuScreen(std::move(name), "scripts/singlep.lua",
                              {{"SongSelectSolo", true},
                               {"AcademyIntro", false},
                               {"SongSelectChallengeOnYourOwn", true},
                               {"GigModeSingle", true}},
                              kMainMenuName, std::move(world)) {}

void SinglePlayerScreen::OnMenuEntered() {
  // Each entry restores the normal fade-out after a slow-fade choice.
  SetFadeDurations(GetFadeInDuration(), kFadeSeconds);
  StartMenuVideo(MenuVideo());
}

MultiplayerScreen::MultiplayerScreen(std::string name, ScreenWorld world)
    : LyrvanGenericMenuScreen(
          std::move(name), "scripts/multip.lua",
          {{"SongSelectDuet", true}, {"SongSelectVersus", true}, {"GigModeMulti", true}, {"TeamPlay", false}},
          kMainMenuName, std::move(world)) {}

// No back screen: Back returns to whichever screen opened Personalise.
PersonaliseScreen::PersonaliseScreen(std::string name, ScreenWorld world)
    : LyrvanGenericMenuScreen(std::move(name), "scripts/personal.lua", {{"Skin", false}, {"BarrelSelect", false}}, "",
                              std::move(world)) {}

void PersonaliseScreen::OnMenuEntered() {
  activeFrames_ = 0;
  glScene::Scene* scene = GetScreenScene() ? GetScreenScene()->GetScene() : nullptr;
  // The third button and the leaderboard text and icon are hidden each time the menu is entered.
  SetVisible(scene, "Personalise_button03", false);
  SetVisible(scene, "Personalise_Leaderboard360_text", false);
  SetVisible(scene, "Personalise_Leaderboard360_icon", false);
}

void PersonaliseScreen::UpdateActive(float dt) {
  // Counts only the first two active frames after entry, then stops.
  if (activeFrames_ < 2) ++activeFrames_;
  LyrvanGenericMenuScreen::UpdateActive(dt);
}

OptionsScreen::OptionsScreen(std::string name, ScreenWorld world)
    : LyrvanGenericMenuScreen(std::move(name), "scripts/options.lua",
                              {{"LoadSaveDelete", false},
                               {"MicrophoneVolume", false},
                               {"Credits", false},
                               {"ChooseMicrophone", false},
                               {"GraphicsSettings", false}},
                              "", std::move(world)) {}

void OptionsScreen::OnMenuEntered() {
  glScene::Scene* scene = GetScreenScene() ? GetScreenScene()->GetScene() : nullptr;
  if (!scene) return;
  // A missing node or texture is skipped on its own, without stopping the rest.
  auto label = [&](const char* node, const char* key) {
    if (auto* text = FindIn<glScene::Text>(scene, node)) text->SetText(TextByKey(key));
  };
  auto icon = [&](const char* node, const char* texture) {
    auto* sprite = FindIn<glScene::Sprite>(scene, node);
    auto* image = FindIn<glScene::Texture>(scene, texture);
    if (sprite && image) sprite->SetTexture(image);
  };
  // Relabels the screen-position and widescreen slots as microphone choice and graphics settings,
  // matching the fourth and fifth entries.
  label("Options_ScreenPos_text", "OPTIONS_ChooseMic");
  icon("Options_ScreenPos_icon", "textures/menuicon/SB_SMic.tex");
  label("Options_Widescreen_text", "OPTIONS_Graphics");
  icon("Options_Widescreen_icon", "textures/menuicon/SB_Graph.tex");
  for (const char* name : {"Options_button04", "Options_button05", "Options_ScreenPos_text", "Options_ScreenPos_icon",
                           "Options_Widescreen_text", "Options_Widescreen_icon"}) {
    if (auto* node = FindIn<glScene::Node>(scene, name)) {
      node->SetVisible(true);
      // Visible but fully transparent, so the scene's fade-in reveals them.
      node->SetColor(kWhiteTransparent);
    }
  }
}

// --- Dead ends -------------------------------------------------------------------

DeadEndScreen::DeadEndScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "", [&world] {
        // The lambda edits the by-value parameter in place and then moves it into the base.
        world.makeScene = nullptr;  // no scene of their own
        return std::move(world);
      }()) {}

void DeadEndScreen::HandleInput() {
  Pad* pad = GetActivePad();
  // Back is the only input; Start and Accept do nothing here.
  if (pad && pad->IsPressed(PadButton::Back)) GoBack();
}

}  // namespace Frontend
