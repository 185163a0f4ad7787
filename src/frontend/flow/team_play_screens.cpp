/*
 * Sets up a team game on two screens: TeamPlayScreen edits each team's name and size, and
 * TeamRoundScreen builds the list of rounds. Each hands its result on through TeamSetupLinks. In
 * TeamPlayScreen, OpenList rolls a scrolling list out over the buttons, and roll_ records which
 * roll script is running. UpdateActive waits for that script to stop: after a name roll-in it
 * opens the size list, and after the final roll-in it commits or cancels choice_. TeamRoundScreen
 * moves focus between its button menu and the round list, and RefreshItems brings the enabled
 * items, row plates and info bar back in step after every change. Both screens bind their menus to
 * the scene on enter and unbind them on leave.
 */
#include "frontend/flow/team_play_screens.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/game_rand.h"
#include "app/pad.h"
#include "frontend/sound_events.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

constexpr const char* kChooseNameKey = "MULTIPLAYER_ChooseTeamName";
constexpr const char* kChooseSizeKey = "MULTIPLAYER_ChooseTeamSize";
constexpr const char* kDescriptionKey = "MULTIPLAYER_TeamPlayDesc";
// One button for each Item value: kEditTeam1, kEditTeam2 and kGoOn, at indices 0 to 2.
constexpr int kTeamPlayItems = 3;

// Returns null when the screen has no ScreenScene, so every lookup built on it degrades to a
// no-op.
glScene::Scene* SceneOf(Screen& screen) {
  ScreenScene* scene = screen.GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

// A lookup that is safe on null: a missing scene or a missing node both yield nullptr, and callers
// skip the update.
template <typename T>
T* FindIn(glScene::Scene* scene, const std::string& name) {
  return scene ? scene->FindComponentAs<T>(name) : nullptr;
}

}  // namespace

// --- TeamPlayScreen -----------------------------------------------------------------

TeamPlayScreen::TeamPlayScreen(std::string name, ScreenWorld world, TeamSetupLinks links)
    : Screen(name, "scripts/teamplay.lua", world),
      menu_(kMenu, CursorMenuWorld(world)),
      list_(kListMenu, CursorMenuWorld(world)),
      links_(std::move(links)) {
  for (int i = 0; i < kTeamPlayItems; ++i) menu_.AddButton();
  menu_.Select(0);
  // The screen plays the sounds of its choices itself.
  menu_.SetAcceptSound(false);
  menu_.SetBackSound(false);
  list_.SetAcceptSound(false);
  list_.SetBackSound(false);
  // The context is this; RowChosen casts it back to reach list_ and PickEntry.
  list_.SetChoiceCallback(RowChosen, this);
  // The capacity is the entry count of the name list; the size list reuses the same list.
  list_.SetCapacity(kTeamNameCount);
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

void TeamPlayScreen::Run(const char* command) {
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(command);
}

bool TeamPlayScreen::IsRunning(const char* command) {
  ScreenScene* scene = GetScreenScene();
  return scene && scene->IsScriptRunning(command);
}

void TeamPlayScreen::SetSubtitle(const char* key) {
  if (auto* text = FindIn<glScene::Text>(SceneOf(*this), kSubtitleNode)) text->SetText(TextByKey(key));
}

// Rewrites the score panel from choice_. Each team label uses string id kTeamNameStringBase +
// nameIndex. Member slot m uses kTeamMemberStringBase + kMaxTeamSize*nameIndex + m while m < size;
// beyond that the slot is blanked and its plate hidden. For example, with kMaxTeamSize 4, name 2,
// member 1 gives base + 9. Node names are 1-based, so team 0 is "scorebreakdown_Team_1_txt".
void TeamPlayScreen::RefreshTexts() {
  glScene::Scene* scene = SceneOf(*this);
  if (!scene) return;
  char name[64];
  for (int team = 0; team < kTeamCount; ++team) {
    const int nameIndex = choice_.GetNameIndex(team);
    std::snprintf(name, sizeof name, "scorebreakdown_Team_%d_txt", team + 1);
    if (auto* text = FindIn<glScene::Text>(scene, name)) text->SetText(TextById(kTeamNameStringBase + nameIndex));
    for (int m = 0; m < kMaxTeamSize; ++m) {
      const bool member = m < choice_.GetSize(team);
      std::snprintf(name, sizeof name, "scorebreakdown_Name_%d_%d_txt", team + 1, m + 1);
      if (auto* text = FindIn<glScene::Text>(scene, name))
        text->SetText(member ? TextById(kTeamMemberStringBase + kMaxTeamSize * nameIndex + m) : std::string());
      std::snprintf(name, sizeof name, "scorebreakdown_Name_%d_%d", team + 1, m + 1);
      if (auto* plate = FindIn<glScene::Node>(scene, name)) plate->SetVisible(member);
    }
  }
}

void TeamPlayScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  glScene::Scene* scene = SceneOf(*this);
  // Flow flags are reset, but choice_ is not, so the teams edited on an earlier visit are shown
  // again.
  goingBack_ = false;
  cancelled_ = false;
  choosingSize_ = false;
  roll_ = Roll::kNone;
  menu_.SetScene(scene);
  menu_.SetActive(false);
  menu_.Reset(true);
  menu_.Select(kEditTeam1);
  list_.SetScene(scene);
  list_.SetActive(false);
  list_.Reset(false);
  SetSubtitle(kDescriptionKey);
  RefreshTexts();
}

// The menu takes input only once the screen has finished entering.
void TeamPlayScreen::OnActive() {
  menu_.SetActive(true);
  menu_.RefreshHighlight();
}

void TeamPlayScreen::OnExitBegin() {
  // Both menus are deactivated before the base exit so that input is ignored during the fade-out.
  menu_.SetActive(false);
  list_.SetActive(false);
  menu_.OnDeactivate();
  Screen::OnExitBegin();
}

void TeamPlayScreen::OnLeave() {
  menu_.SetScene(nullptr);
  list_.SetScene(nullptr);
  list_.BuildButtons();
  Screen::OnLeave();
}

void TeamPlayScreen::Update(float dt) {
  Screen::Update(dt);
  menu_.Update(dt);
  list_.Update(dt);
}

void TeamPlayScreen::Render() {
  Screen::Render();
  // The fade quad is drawn after the scene so that it covers it.
  DrawFadeQuad();
}

void TeamPlayScreen::OpenList(bool sizes) {
  // A show-buttons script still running would undo the hide, so it is stopped first.
  if (IsRunning(kShowButtons))
    if (ScreenScene* scene = GetScreenScene()) scene->StopCommand(kShowButtons);
  Run(kRollOut);
  Run(kHideButtons);
  roll_ = Roll::kOut;
  sizeList_ = sizes;
  menu_.SetActive(false);
  list_.SetActive(true);
  const int team = choice_.GetEditedTeam();
  std::vector<std::string> entries;
  int current = 0;
  if (sizes) {
    SetSubtitle(kChooseSizeKey);
    for (int size = 1; size <= kMaxTeamSize; ++size) entries.push_back(std::to_string(size));
    // Sizes are listed from 1, so size 3 is entry 2.
    current = choice_.GetSize(team) - 1;
  } else {
    SetSubtitle(kChooseNameKey);
    for (int t = 0; t < kTeamNameCount; ++t) entries.push_back(TextById(kTeamNameStringBase + t));
    current = choice_.GetNameIndex(team);
  }
  list_.SetItems(entries);
  // The list opens on the team's current choice, scrolled into view.
  list_.Scroll(current - (ScrollingGenericMenu::kRows - 1));
  // The selected row is current minus the first visible entry, clamped to the window. If the first
  // visible entry is 3, entry 7 lands on row 4, the bottom row.
  list_.Select(std::clamp(current - list_.GetFirstVisible(), 0, ScrollingGenericMenu::kRows - 1));
}

void TeamPlayScreen::StartRollIn() {
  Run(kRollIn);
  roll_ = Roll::kIn;
}

void TeamPlayScreen::RowChosen(void* context, int row) {
  auto* screen = static_cast<TeamPlayScreen*>(context);
  // Row is relative to the visible window; adding the first visible index gives the entry index.
  screen->PickEntry(screen->list_.GetFirstVisible() + row);
}

// Picking an entry that is refused returns with no roll and no sound. An accepted name sets
// choosingSize_, so once the roll-in ends UpdateActive opens the size list.
void TeamPlayScreen::PickEntry(int entry) {
  if (sizeList_) {
    if (!choice_.ChooseSize(entry)) return;
  } else {
    // A name the other team holds is refused; the list stays open.
    if (!choice_.ChooseName(entry)) return;
    choosingSize_ = true;
  }
  StartRollIn();
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
}

// While a roll-out runs, nothing else happens. When the roll-in ends, it either opens the size
// list or finishes the edit and brings the buttons back.
void TeamPlayScreen::UpdateActive(float dt) {
  menu_.UpdateAppear(dt);
  if (roll_ == Roll::kOut) {
    if (!IsRunning(kRollOut)) roll_ = Roll::kNone;
    return;
  }
  if (roll_ != Roll::kIn || IsRunning(kRollIn)) return;
  roll_ = Roll::kNone;
  if (choosingSize_) {
    choosingSize_ = false;
    OpenList(true);
    return;
  }
  SetSubtitle(kDescriptionKey);
  // Back pressed inside a list sets cancelled_, which discards the edit; otherwise the picked name
  // and size are kept.
  if (cancelled_)
    choice_.Cancel();
  else
    choice_.Commit();
  cancelled_ = false;
  RefreshTexts();
  Run(kShowButtons);
  menu_.SetActive(true);
  menu_.RefreshHighlight();
  list_.SetActive(false);
}

void TeamPlayScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  if (list_.IsActive()) {
    // Back cancels the whole edit. Clearing choosingSize_ keeps the size list from opening after
    // the roll-in.
    if (pad->IsPressed(PadButton::Back)) {
      cancelled_ = true;
      choosingSize_ = false;
      StartRollIn();
      PlaySoundEvent(SoundEvent::MenuSelect);
    } else if (pad->IsPressed(PadButton::Accept)) {
      // A mouse click counts only when the pointer is over the selected row.
      if (pad->IsAcceptFromMouse() && !list_.IsPointerOverSelection()) return;
      list_.Choose();
    }
    return;
  }
  if (pad->IsPressed(PadButton::Back)) {
    goingBack_ = true;
    menu_.OnBack();
    GoBack();
    return;
  }
  if (!pad->IsPressed(PadButton::Accept)) return;
  if (pad->IsAcceptFromMouse() && !menu_.IsPointerOverSelection()) return;
  const int item = menu_.GetSelectedIndex();
  if (item == kEditTeam1 || item == kEditTeam2) {
    // Item indices 0 and 1 double as team indices.
    choice_.BeginEdit(item);
    cancelled_ = false;
    choosingSize_ = false;
    OpenList(false);
    PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  } else if (item == kGoOn) {
    // A snapshot of both teams is taken for setTeams. When setTeams is null, the screen still
    // moves on.
    const int names[kTeamCount] = {choice_.GetNameIndex(0), choice_.GetNameIndex(1)};
    const int sizes[kTeamCount] = {choice_.GetSize(0), choice_.GetSize(1)};
    if (links_.setTeams) links_.setTeams(names, sizes);
    // The sound plays only when the screen change is accepted.
    if (ChangeScreen(kTeamRoundScreen)) PlaySoundEvent(SoundEvent::MenuSelect);
  }
}

// --- TeamRoundScreen ----------------------------------------------------------------

TeamRoundScreen::TeamRoundScreen(std::string name, ScreenWorld world, TeamRand rand, TeamSetupLinks links)
    : Screen(name, "scripts/teamrnd.lua", world),
      menu_(kMenu, CursorMenuWorld(world)),
      list_(kListMenu, CursorMenuWorld(world)),
      rand_(std::move(rand)),
      links_(std::move(links)) {
  for (int i = 0; i < kTeamRoundMenuItems; ++i) menu_.AddButton(true);
  menu_.Select(0);
  // Only back sounds are muted; HandleInput plays its own sound for Back.
  menu_.SetBackSound(false);
  list_.SetBackSound(false);
  list_.SetChoiceCallback(RowChosen, this);
  list_.SetCapacity(kMaxTeamRounds);
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

// Joins the prompts chosen by focus and by whether any round exists, each followed by a space, so
// the text ends in a space.
std::string TeamRoundScreen::InfoText() const {
  std::string text;
  for (int id : TeamRoundInfoPrompts(menuFocused_, !rounds_.IsEmpty())) text += TextById(id) + " ";
  return text;
}

void TeamRoundScreen::RefreshItems() {
  for (int item = 0; item < kTeamRoundMenuItems; ++item)
    if (MenuItem* entry = menu_.GetItem(item)) entry->SetEnabled(IsTeamRoundItemEnabled(rounds_, item));
  // The highlight never rests on an item that cannot be chosen.
  if (!IsTeamRoundItemEnabled(rounds_, menu_.GetSelectedIndex())) menu_.MoveSelection(+1);
  // When the last round goes while the list has focus, focus returns to the menu, since SetFocus
  // refuses an empty list.
  if (rounds_.IsEmpty() && !menuFocused_) SetFocus(true);
  glScene::Scene* scene = SceneOf(*this);
  // Only rows that hold a round show their plate.
  for (int row = 0; row < ScrollingGenericMenu::kRows; ++row) {
    const std::string name = std::string(kListMenu) + "_Scroll_Button_" + std::to_string(row + 1);
    if (auto* plate = FindIn<glScene::Node>(scene, name))
      plate->SetVisible(list_.GetFirstVisible() + row < rounds_.GetCount());
  }
  if (auto* empty = FindIn<glScene::Node>(scene, kEmptyNode)) empty->SetVisible(rounds_.IsEmpty());
  if (auto* info = FindIn<glScene::Text>(scene, kInfoBarNode)) info->SetText(InfoText());
}

void TeamRoundScreen::SetFocus(bool menu) {
  // Focusing an empty list is refused, so the menu keeps focus.
  if (!menu && rounds_.IsEmpty()) return;
  menuFocused_ = menu;
  menu_.SetActive(menu);
  list_.SetActive(!menu);
  if (menu) {
    menu_.RefreshHighlight();
  } else {
    // The menu's highlight is hidden so that only the list looks selected.
    if (glScene::Node* highlight = menu_.GetHighlightNode()) highlight->SetVisible(false);
    list_.RefreshHighlight();
  }
  if (auto* info = FindIn<glScene::Text>(SceneOf(*this), kInfoBarNode)) info->SetText(InfoText());
}

void TeamRoundScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  glScene::Scene* scene = SceneOf(*this);
  goingBack_ = false;
  menuFocused_ = true;
  // Rounds are cleared on every entry.
  rounds_.Clear();
  menu_.SetScene(scene);
  menu_.SetActive(false);
  menu_.Reset(true);
  menu_.Select(kAddVersus);
  list_.SetScene(scene);
  list_.SetActive(false);
  list_.Reset(false);
  // A disabled item's label greys out with its button.
  for (int item = 0; item < kTeamRoundMenuItems; ++item) {
    char name[48];
    // Item 0 pairs with the label node "TeamRound_text01".
    std::snprintf(name, sizeof name, "%s_text%02d", kMenu, item + 1);
    if (glSceneButtonMenuItem* button = menu_.ButtonAt(item)) button->SetSecondNode(FindIn<glScene::Node>(scene, name));
  }
  RefreshItems();
}

void TeamRoundScreen::OnActive() {
  menu_.SetActive(true);
  menu_.RefreshHighlight();
}

void TeamRoundScreen::OnExitBegin() {
  menu_.SetActive(false);
  list_.SetActive(false);
  menu_.OnDeactivate();
  Screen::OnExitBegin();
}

void TeamRoundScreen::OnLeave() {
  menu_.SetScene(nullptr);
  list_.SetScene(nullptr);
  list_.BuildButtons();
  Screen::OnLeave();
}

void TeamRoundScreen::Update(float dt) {
  Screen::Update(dt);
  menu_.Update(dt);
  list_.Update(dt);
}

void TeamRoundScreen::Render() {
  Screen::Render();
  DrawFadeQuad();
}

void TeamRoundScreen::AddRound(TeamRoundType type) {
  const std::string text = TextById(type == TeamRoundType::Duet ? kDuetTextId : kVersusTextId);
  // When rounds_ refuses the round, the list is left untouched, which keeps list rows and rounds
  // index-aligned.
  if (!rounds_.Add(type, text)) return;
  list_.AddEntry(text);
  RefreshItems();
}

void TeamRoundScreen::RemoveRound(int index) {
  // A failed removal leaves the list unchanged, keeping the same alignment.
  if (!rounds_.Remove(index)) return;
  list_.RemoveEntry(index, true);
  RefreshItems();
}

void TeamRoundScreen::RowChosen(void* context, int row) {
  auto* screen = static_cast<TeamRoundScreen*>(context);
  screen->RemoveRound(screen->list_.GetFirstVisible() + row);
}

void TeamRoundScreen::StartGame() {
  // Does nothing without rounds; the round types are passed in list order.
  if (rounds_.IsEmpty()) return;
  if (links_.startGame) links_.startGame(rounds_.GetTypes());
  if (ChangeScreen(kTeamPlayLogicScreen)) PlaySoundEvent(SoundEvent::MenuSelect);
}

void TeamRoundScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  // Back before Start: Escape gives both in one frame, and Back wins.
  if (pad->IsPressed(PadButton::Back)) {
    // Back removes the last round first; only an empty list lets Back leave the screen.
    if (!rounds_.IsEmpty()) {
      RemoveRound(rounds_.GetCount() - 1);
      PlaySoundEvent(SoundEvent::GigRemove);
      return;
    }
    goingBack_ = true;
    PlaySoundEvent(SoundEvent::MenuSelect);
    menu_.OnBack();
    // Falls back to an explicit change to "TeamRound"'s predecessor, TeamPlay, when GoBack fails.
    if (!GoBack()) ChangeScreen(kTeamPlayScreen);
    return;
  }
  if (pad->IsPressed(PadButton::Start)) {
    StartGame();
    return;
  }
  if (pad->IsPressed(PadButton::Left) || pad->IsPressed(PadButton::Right)) {
    // With the menu focused and no rounds, Left and Right do nothing and play no sound.
    if (menuFocused_ && rounds_.IsEmpty()) return;
    SetFocus(!menuFocused_);
    PlaySoundEvent(SoundEvent::Navigate);
    return;
  }
  if (!pad->IsPressed(PadButton::Accept)) return;
  if (!menuFocused_) {
    if (pad->IsAcceptFromMouse() && !list_.IsPointerOverSelection()) return;
    list_.Choose();
    return;
  }
  if (pad->IsAcceptFromMouse() && !menu_.IsPointerOverSelection()) return;
  const int item = menu_.GetSelectedIndex();
  // A disabled item is ignored even while it is selected.
  if (!IsTeamRoundItemEnabled(rounds_, item)) return;
  switch (item) {
    case kAddVersus:
      AddRound(TeamRoundType::Versus);
      break;
    case kAddDuet:
      AddRound(TeamRoundType::Duet);
      break;
    case kAddRandom:
      // The random type is drawn when the round is added, so the list shows the concrete type.
      AddRound(DrawRandomRoundType(rand_));
      break;
    case kStart:
      StartGame();
      break;
    default:
      break;
  }
}

}  // namespace Frontend
