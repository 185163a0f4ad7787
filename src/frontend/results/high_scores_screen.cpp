// The high-score screen and its name entry.
//
// Sections, in order (after the shared helpers): The name field; The name box;
// The high-score screen.
#include "frontend/results/high_scores_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/pad.h"
#include "app/shell.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/generic_menu.h"
#include "frontend/on_screen_keyboard.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "render/cursor.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// SetNodeAlpha ORs a 0..255 alpha into this value: kWhite | kOpaque is fully visible white, and
// kWhite | 0 is invisible.
constexpr uint32_t kWhite = 0xFFFFFF00u;  // alpha in the low byte
constexpr uint32_t kOpaque = 0xFFu;

// Indices into kBarNames and bars_. In HandleInput the top and bottom bars scroll and the left and
// right bars change the column.
enum Bar : int { kLeftBar = 0, kRightBar = 1, kTopBar = 2, kBottomBar = 3 };
constexpr const char* kBarNames[4] = {"scoreTable_VertBarL_S", "scoreTable_VertBarR_S", "scoreTable_HzBarT_S",
                                      "scoreTable_HzBarB_S"};
// Indexed by entry.difficulty; ShowRows only does so for values 0..2.
constexpr const char* kDifficultyKeys[3] = {"SONGSELECT_Easy", "SONGSELECT_Normal", "SONGSELECT_Hard"};
constexpr const char* kTitleJoin = ": ";  // between the player and "enter your name"

// The name box's nodes.
constexpr const char* kArrowNames[ScoreNameEntry::kArrowCount] = {
    "creaprof_textEntry_arrowUp_selected_sprite", "creaprof_textEntry_arrowDown_selected_sprite",
    "creaprof_textEntry_arrowUp_deselected_sprite", "creaprof_textEntry_arrowDown_deselected_sprite"};
// Second index of sprites_. The name button's kPressed slot holds its kHighlight node, so pressing
// it lights the same sprite.
enum Sprite : int { kNormal = 0, kHighlight = 1, kPressed = 2 };

// Hit test against the node's box at scale 1. Returns false when there is no node or no pointer
// position.
bool PointerOverNode(const PointerService& pointer, const glScene::Node* node) {
  float x = 0.0f, y = 0.0f;
  if (!node || !pointer.GetPointer(&x, &y)) return false;
  glSceneButtonMenuItem hit;
  hit.FitHitBox(*node, 1.0f, 1.0f);
  return hit.Contains(x, y);
}

void SetNodeAlpha(glScene::Node* node, uint32_t alpha) {
  if (node) node->SetColor(kWhite | (alpha & 0xFFu));
}

void SetNodeText(glScene::Node* node, const std::string& text) {
  if (auto* t = dynamic_cast<glScene::Text*>(node)) t->SetText(text);
}

// Clears the typed-key flags so a key already handled is not acted on a second time.
void ClearTyping(TypedText* typed) {
  if (!typed) return;
  typed->characterTyped = false;
  typed->erasePressed = false;
  typed->lastCharacter.clear();
}

// Compares every field, including all name bytes. Used to find where a column changed after an
// insert.
bool SameEntry(const HighScoreEntry& a, const HighScoreEntry& b) {
  return a.table == b.table && a.grade == b.grade && a.score == b.score && a.difficulty == b.difficulty &&
         std::memcmp(a.name, b.name, sizeof a.name) == 0;
}

// The entries of the table the screen shows, in its column, best first.
std::vector<HighScoreEntry> ShownColumn(PlayerProfile& profile, int column) {
  // One entry per rank row of the current table. A row too short for the column adds a default
  // entry, so positions still match ranks.
  std::vector<HighScoreEntry> entries;
  if (const SongRecord* record = profile.GetCurrentTableRecord())
    for (const std::vector<HighScoreEntry>& row : record->rows)
      entries.push_back(column < int(row.size()) ? row[size_t(column)] : HighScoreEntry());
  return entries;
}

void SetMenuVideo(MenuVideoService& video) { video.SetMenuVideoEnabled(true); }

}  // namespace

// --- The name field --------------------------------------------------------------

void ScoreNameEntry::Bind(glScene::Text* text, glScene::Node* const arrows[kArrowCount]) {
  text_ = text;
  // A null array unbinds every arrow; OnLeave passes null for both arguments.
  for (int i = 0; i < kArrowCount; ++i) arrows_[i] = arrows ? arrows[i] : nullptr;
}

float ScoreNameEntry::Measure(const std::string& text) const {
  // Measures the width at kTextSize, using the bound text node's font when it has a chain and a
  // default style otherwise. The result is never negative.
  if (text.empty()) return 0.0f;
  glScene::Font* font = text_ ? text_->GetFont() : nullptr;
  TextStyle style = font && font->GetChain() ? TextStyle(font->GetChain()) : TextStyle();
  style.size = kTextSize;
  return std::max(MeasureText(style, text.c_str()), 0.0f);
}

void ScoreNameEntry::SetArrow(int arrow, bool on) { SetNodeAlpha(arrows_[arrow], on ? kOpaque : 0u); }

void ScoreNameEntry::ShowNormalArrows(bool on) {
  SetArrow(kUpNormal, on);
  SetArrow(kDownNormal, on);
}

void ScoreNameEntry::SetText(const char* utf8) {
  // The normal arrows are shown when text is set into an empty field.
  if (field_.IsEmpty()) ShowNormalArrows(true);
  field_.SetText(utf8 ? utf8 : "");
}

void ScoreNameEntry::AppendTyped(const std::string& utf8) {
  const bool wasEmpty = field_.IsEmpty();
  field_.AppendTyped(utf8, Measure(field_.GetText()));
  // The normal arrows appear when typing gives an empty field its first character.
  if (wasEmpty && !field_.IsEmpty()) ShowNormalArrows(true);
}

void ScoreNameEntry::StartEditing() {
  editing_ = true;
  finished_ = false;
  ShowNormalArrows(true);
}

void ScoreNameEntry::StopEditing() {
  editing_ = false;
  finished_ = true;
  // Hides all four arrows, closes the keyboard, drops any typed key and sets finished_, which the
  // box reads through TakeFinished.
  for (int i = 0; i < kArrowCount; ++i) SetArrow(i, false);
  if (keyboard_) keyboard_->Close();
  ClearTyping(typed_);
}

void ScoreNameEntry::DeleteLast(bool fromMouse) {
  field_.DeleteLast(fromMouse);
  // The normal arrows are hidden once the field is empty again.
  if (field_.IsEmpty()) ShowNormalArrows(false);
}

void ScoreNameEntry::HandleInput(Pad* pad, float) {
  if (!pad) return;
  const bool upHeld = pad->IsHeld(PadButton::Up);
  const bool downHeld = pad->IsHeld(PadButton::Down);
  // When Up and Down are both held, only the up arrow lights.
  SetArrow(kUpSelected, upHeld);
  SetArrow(kDownSelected, !upHeld && downHeld);
  const int wheel = pad->GetMouseWheelDelta();
  const bool wasEmpty = field_.IsEmpty();
  // Wheel up steps the character up and wheel down steps it down. Only the first matching branch
  // runs, so there is one action per call.
  if (pad->IsPressed(PadButton::Up) || wheel > 0) {
    field_.StepUp();
  } else if (pad->IsPressed(PadButton::Down) || wheel < 0) {
    field_.StepDown();
  } else if (upHeld) {
    // held_ counts the time since the last repeat step, and Update shrinks interval_ while the
    // button is held, so repeats come faster.
    if (held_[0] > interval_[0]) {
      held_[0] = 0.0f;
      field_.StepUp();
    }
  } else if (downHeld) {
    if (held_[1] > interval_[1]) {
      held_[1] = 0.0f;
      field_.StepDown();
    }
  } else if (pad->IsPressed(PadButton::Left)) {
    field_.DropLast();
  } else if (pad->IsPressed(PadButton::Right)) {
    field_.AddCopy(Measure(field_.GetText()));
  } else if (pad->IsPressed(PadButton::Accept)) {
    // Accept ends editing only when the field accepts its text.
    if (field_.Accept()) StopEditing();
  } else if (typed_ && typed_->erasePressed) {
    typed_->erasePressed = false;
    DeleteLast(false);
  } else if (pad->IsPressed(PadButton::Back)) {
    // A Back press ends editing.
    StopEditing();
  } else if (pad->IsHeld(PadButton::Back)) {
    if (held_[2] > interval_[2]) {
      held_[2] = 0.0f;
      // Held Back deletes one character per repeat interval, passing whether the Back came from
      // the mouse.
      DeleteLast(pad->IsBackFromMouse());
    }
  }
  if (wasEmpty && !field_.IsEmpty()) ShowNormalArrows(true);
}

void ScoreNameEntry::Update(Pad* pad, float dt) {
  const std::string text = field_.GetText();
  if (text_) {
    text_->SetText(text);
    text_->SetFontSize(kTextSize);
    text_->SetAlignment(kTextFlags);
    float offset = 0.0f;
    // From the second character on, the arrows sit over the last character. For example, text 100
    // wide, a last character 20 wide and an arrow 16 wide give 100 - 10 - 8 = 82.
    if (field_.GetLastIndex() >= 1) {
      // The last slot is encoded back on its own so it is measured as a single character.
      const NameSlots last = DecodeName(text.c_str(), text.size());
      std::string lastCharacter;
      if (last.lastIndex >= 0) {
        NameSlots one;
        one.slots[0] = last.slots[last.lastIndex];
        one.lastIndex = 0;
        lastCharacter = EncodeName(one);
      }
      const auto* arrow = dynamic_cast<const glScene::Sprite*>(arrows_[kUpSelected]);
      const float arrowWidth = arrow ? arrow->GetSize().x : 0.0f;
      offset = Measure(text) - 0.5f * Measure(lastCharacter) - 0.5f * arrowWidth;
    }
    // All four arrows take the same x and keep their own y and z.
    for (glScene::Node* arrow : arrows_)
      if (arrow) arrow->SetPosition(text_->GetPosition().x + offset, arrow->GetPosition().y, arrow->GetPosition().z);
  }
  // Index 0 is Up, 1 is Down and 2 is Back, matching the held_ and interval_ indices HandleInput
  // uses.
  const bool held[3] = {pad && pad->IsHeld(PadButton::Up), pad && pad->IsHeld(PadButton::Down),
                        pad && pad->IsHeld(PadButton::Back)};
  for (int i = 0; i < 3; ++i) {
    if (held[i]) {
      held_[i] += dt;
      // While held, the interval falls by kRepeatSpeedUp per second down to kRepeatFloor. On
      // release, both the held time and the interval reset.
      interval_[i] = std::max(interval_[i] - kRepeatSpeedUp * dt, kRepeatFloor);
    } else {
      held_[i] = 0.0f;
      interval_[i] = kRepeatStart;
    }
  }
}

// --- The name box ---------------------------------------------------------------

ScoreNameMessageBox::ScoreNameMessageBox(ScreenWorld world)
    : Screen("ScoreNameMessageBox", kScoreNameScript, std::move(world)),
      entry_(std::make_unique<ScoreNameEntry>(nullptr, GetWorld().services.typedText, GetWorld().services.keyboard)) {
  // No fade, so the box appears and goes at once.
  SetFadeDurations(0.0f, 0.0f);
}

ScoreNameMessageBox::~ScoreNameMessageBox() { ReleaseDeviceResources(); }

glScene::Node* ScoreNameMessageBox::Find(const char* name) {
  ScreenScene* scene = GetScreenScene();
  glScene::Scene* built = scene ? scene->GetScene() : nullptr;
  return built ? built->FindComponentAs<glScene::Node>(name) : nullptr;
}

void ScoreNameMessageBox::CreateDeviceResources() {
  // Loads the overlay only once, until it is released.
  if (!overlay_) overlay_ = LoadTexture(kOverlayTexture);
}

void ScoreNameMessageBox::ReleaseDeviceResources() {
  if (overlay_) ReleaseTexture(overlay_);
  overlay_ = nullptr;
}

bool ScoreNameMessageBox::Open(bool open) {
  // Opening clears closed_; Open(false) changes nothing and returns false.
  if (open) closed_ = false;
  return open;
}

void ScoreNameMessageBox::BindName(char* name) {
  boundName_ = name;
  // The entry edits its own copy and Close writes it back, so the bound buffer must stay valid
  // until then.
  if (boundName_) entry_->SetText(boundName_);
}

void ScoreNameMessageBox::SetAlpha(glScene::Node* node, uint32_t alpha) { SetNodeAlpha(node, alpha); }

void ScoreNameMessageBox::SelectButton(int button) {
  // Any value other than kExitButton selects the name button. All highlight and pressed sprites
  // are hidden, and the blink restarts from 0, rising.
  selected_ = button == kExitButton ? kExitButton : kNameButton;
  for (auto& sprites : sprites_) {
    SetAlpha(sprites[kHighlight], 0);
    SetAlpha(sprites[kPressed], 0);
  }
  blink_ = 0.0f;
  blinkFalling_ = false;
}

void ScoreNameMessageBox::OnEnterBegin() {
  Screen::OnEnterBegin();
  SetNodeText(Find("title"), title_);
  glScene::Node* arrows[ScoreNameEntry::kArrowCount];
  // Arrows and sprites are looked up again on each entry, because OnLeave clears them.
  for (int i = 0; i < ScoreNameEntry::kArrowCount; ++i) arrows[i] = Find(kArrowNames[i]);
  entry_->Bind(dynamic_cast<glScene::Text*>(Find("creaprof_textEntry_name_text")), arrows);
  sprites_[kNameButton][kNormal] = Find("creaprof_textEntry_bck_deselected_sprite");
  sprites_[kNameButton][kHighlight] = Find("creaprof_textEntry_bck_selected_sprite");
  sprites_[kNameButton][kPressed] = sprites_[kNameButton][kHighlight];
  sprites_[kExitButton][kNormal] = Find("creaprof_exit_deselected_sprite");
  sprites_[kExitButton][kHighlight] = Find("creaprof_exit_selected_sprite");
  sprites_[kExitButton][kPressed] = Find("creaprof_exit_pressed_sprite");
  SelectButton(kNameButton);
  // The arrows stay hidden until editing starts.
  for (int i = 0; i < ScoreNameEntry::kArrowCount; ++i) SetAlpha(arrows[i], 0);
  // The field shows the bound name again on every entry.
  if (boundName_) entry_->SetText(boundName_);
}

void ScoreNameMessageBox::OnActive() {
  // Drops any key typed before the box became active and closes the keyboard.
  ClearTyping(GetWorld().services.typedText);
  if (OnScreenKeyboard* keyboard = GetWorld().services.keyboard) keyboard->Close();
}

void ScoreNameMessageBox::OnLeave() {
  // Editing is stopped and the finished flag consumed, so a later visit starts fresh.
  if (entry_->IsEditing()) entry_->StopEditing();
  entry_->TakeFinished();
  entry_->Bind(nullptr, nullptr);
  for (auto& sprites : sprites_)
    for (glScene::Node*& sprite : sprites) sprite = nullptr;
  Screen::OnLeave();
}

void ScoreNameMessageBox::Close() {
  closed_ = true;
  if (!boundName_) return;
  const std::string text = entry_->GetText();
  // Zero-fills the buffer, then copies at most kPlayerNameBytes bytes. The last byte is forced to
  // NUL, so a longer text keeps only its first kPlayerNameBytes - 1 bytes.
  std::memset(boundName_, 0, kPlayerNameBytes);
  std::memcpy(boundName_, text.data(), std::min(text.size(), size_t(kPlayerNameBytes)));
  boundName_[kPlayerNameBytes - 1] = '\0';
}

int ScoreNameMessageBox::PointedButton() const {
  // Returns -1 when the pointer is over neither button's normal sprite; the first index tested
  // wins.
  for (int b = 0; b < 2; ++b)
    if (PointerOverNode(Pointer(), sprites_[b][kNormal])) return b;
  return -1;
}

void ScoreNameMessageBox::HandleInput() {
  Pad* pad = GetActivePad();
  OnScreenKeyboard* keyboard = GetWorld().services.keyboard;
  if (entry_->IsEditing()) {
    // While editing, the entry gets the pad input first. Text the on-screen keyboard has ready is
    // appended afterwards, and only if the entry is still editing.
    entry_->HandleInput(GetActivePad(), 0.0f);
    bool hasText = false;
    if (entry_->IsEditing() && keyboard && keyboard->HasText(&hasText) && hasText) {
      char typed[OnScreenKeyboard::kTextBytes] = {};
      if (keyboard->GetText(typed)) entry_->AppendTyped(typed);
    }
  } else if (pad && !closed_) {
    if (pad->IsHeld(PadButton::Accept)) SetAlpha(sprites_[selected_][kPressed], kOpaque);
    const int wheel = pad->GetMouseWheelDelta();
    TypedText* typed = GetWorld().services.typedText;
    if (pad->IsPressed(PadButton::Back)) {
      SelectButton(kExitButton);
    } else if (pad->IsPressed(PadButton::Accept)) {
      const int pointed = PointedButton();
      // A mouse click selects the pointed button before acting; a keyboard Accept acts on the
      // current selection.
      if (pad->IsAcceptFromMouse() && pointed >= 0) selected_ = pointed;
      SetAlpha(sprites_[selected_][kPressed], kOpaque);
      if (selected_ == kExitButton) {
        Close();
      } else {
        if (keyboard) keyboard->Open();
        entry_->StartEditing();
      }
    } else if (pad->IsPressed(PadButton::Up) || wheel > 0) {
      SelectButton(kNameButton);
    } else if (pad->IsPressed(PadButton::Down) || wheel < 0) {
      SelectButton(kExitButton);
    } else if (typed && (typed->characterTyped || typed->erasePressed)) {
      // Typing while the name button is selected starts editing; on the exit button the key is
      // discarded.
      if (selected_ == kNameButton) {
        // The key that opened the field is not lost: typing goes on with it.
        const std::string first = typed->characterTyped ? typed->lastCharacter : std::string();
        const bool erase = typed->erasePressed;
        if (keyboard) keyboard->Open();
        entry_->StartEditing();
        ClearTyping(typed);
        if (!first.empty()) entry_->AppendTyped(first);
        // An erase key that opened the field removes the field's last character.
        if (erase) entry_->DeleteLast(false);
      } else {
        ClearTyping(typed);
      }
    } else if (pad->HasCursorMoved()) {
      const int pointed = PointedButton();
      if (pointed >= 0 && pointed != selected_) SelectButton(pointed);
    }
  }
  // Once editing has finished, by Accept or Back, the exit button is selected, so the next Accept
  // closes the box.
  if (entry_->TakeFinished()) SelectButton(kExitButton);
}

void ScoreNameMessageBox::UpdateActive(float dt) {
  entry_->Update(GetActivePad(), dt);
  // blink_ times 255 becomes the highlight alpha, so a blink_ of 0.5 gives an alpha of 127.
  StepPulse(kBlinkRate * dt, &blink_, &blinkFalling_);
  glScene::Node* pressed = sprites_[kExitButton][kPressed];
  // The exit highlight stays off while its pressed sprite is visible.
  const bool exitPressed = selected_ == kExitButton && pressed && (pressed->GetColor() & 0xFFu) != 0;
  // While editing, the name highlight stays fully on instead of blinking.
  if (selected_ == kNameButton && entry_->IsEditing())
    SetAlpha(sprites_[kNameButton][kHighlight], kOpaque);
  else
    SetAlpha(sprites_[selected_][kHighlight], exitPressed ? 0u : uint32_t(blink_ * 255.0f));
}

void ScoreNameMessageBox::Render() {
  SetNodeText(Find("title"), title_);
  if (overlay_) {
    // Draw colour and blend mode are saved and restored around a full-layout overlay quad, so the
    // renderer is left as it was found.
    const uint32_t colour = GetDrawColour();
    const int blend = GetBlendMode();
    PushMatrix();
    SetDrawColour(0xFFFFFFFFu);
    SetBlendMode(kBlendAlpha);
    BindTexture(overlay_);
    DrawQuad(0.0f, 0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
    BindTexture(nullptr);
    PopMatrix();
    SetBlendMode(blend);
    SetDrawColour(colour);
  }
  Screen::Render();
}

// --- The high-score screen --------------------------------------------------------

HighScores::HighScores(std::string name, ScreenWorld world)
    : Screen(std::move(name), kHighScoresScript, world), box_(world) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

void HighScores::CreateDeviceResources() { box_.CreateDeviceResources(); }
void HighScores::ReleaseDeviceResources() { box_.ReleaseDeviceResources(); }

void HighScores::StartNameEntry() {
  // Name entry goes back to the song-completed screen.
  backScreen_ = kSongCompletedName;
  nameEntry_ = true;
  box_.Open(true);
}

void HighScores::StartBrowsing() {
  // Browsing goes back to the barrel select.
  backScreen_ = kBarrelSelectName;
  nameEntry_ = false;
}

void HighScores::SetSource(int column, bool allowChange) {
  // & 3 keeps the column in 0..3, so 5 becomes 1 and -1 becomes 3.
  column_ = column & 3;
  columnChange_ = allowChange;
}

glScene::Node* HighScores::Find(const char* name) {
  ScreenScene* scene = GetScreenScene();
  glScene::Scene* built = scene ? scene->GetScene() : nullptr;
  return built ? built->FindComponentAs<glScene::Node>(name) : nullptr;
}

void HighScores::OpenBoxFor(int player) {
  HighScoreEntry* entry = ranking_.GetEntry(player);
  // A player without an entry unbinds the name.
  box_.BindName(entry ? entry->name : nullptr);
  // "Игрок 1: введите своё имя": the player, a colon, what to do.
  box_.SetTitle(TextByKey(player == 0 ? "FRONTEND_Player1" : "FRONTEND_Player2") + kTitleJoin +
                TextByKey("PERSONALIZE_EnterName"));
  box_.SelectButton(ScoreNameMessageBox::kNameButton);
  boxPlayerIsSecond_ = player == 1;
}

void HighScores::TakeHighScoresVisit(const HighScoresVisit& visit) {
  switch (visit.kind) {
    case HighScoresVisit::Kind::kNameEntry:
      StartNameEntry();
      break;
    case HighScoresVisit::Kind::kBrowsing:
      StartBrowsing();
      break;
  }
  play_ = visit.play;
  SetSource(visit.column, visit.columnChange);
  // Only a handed visit replaces the pending entries; otherwise ranking_ keeps what it holds.
  if (visit.handed) {
    ranking_.Clear();
    for (int p = 0; p < HighScoresVisit::kPlayers; ++p)
      if (visit.pending[p]) ranking_.SetPending(p, visit.entries[p]);
  }
}

void HighScores::PrepareNameEntry() {
  // -1 marks "no new row" for both players.
  for (int& row : newRows_) row = -1;
  PlayerProfile* profile = GetProfile();
  // Name entry goes on only when a profile exists and at least one entry ranks.
  nameEntry_ = profile && ranking_.Prepare(*profile);
  if (nameEntry_) OpenBoxFor(ranking_.NextPlayer());
}

// Called from OnEnterBegin, UpdateActive and HandleInput. Returns true while a name box is open or
// has just been opened, and does the wrap-up below only on the single call where entry ends.
bool HighScores::CommitNameEntry() {
  if (!nameEntry_) return false;
  const int player = ranking_.NextPlayer();
  if (player >= 0) {
    // The box is still open, so the caller keeps waiting.
    if (!box_.IsClosed()) return true;
    if (PlayerProfile* profile = GetProfile()) {
      // The shown column is captured before the insert, so NoteNewRow can find the row the entry
      // went into.
      const std::vector<HighScoreEntry> before = ShownColumn(*profile, column_);
      ranking_.Commit(*profile, player);
      NoteNewRow(player, before);
    }
    // Player 2 is asked even when player 1's entry has since pushed theirs
    // down or out of the table: the name they type is still theirs to keep.
    const int next = ranking_.NextPlayer();
    if (next >= 0) {
      OpenBoxFor(next);
      box_.Open(true);
    }
    return true;
  }
  // With no pending player left, the box goes, the new entry is scrolled into view and saving is
  // offered once.
  box_.SetState(ScreenState::Gone);
  // A score that went in below the first rows is shown, not left to be found.
  ShowNewEntry();
  Saving().AskToSaveChanges();
  nameEntry_ = false;
  // The Accept that answers the prompt reaches this screen in the frame the
  // prompt closes: that is the input skipped, not this frame's.
  skipInput_ = true;
  promptFrame_ = true;
  return false;
}

void HighScores::NoteNewRow(int player, const std::vector<HighScoreEntry>& before) {
  PlayerProfile* profile = GetProfile();
  if (!profile) return;
  const std::vector<HighScoreEntry> after = ShownColumn(*profile, column_);
  // The entry went in where the column first changed; every row below moved
  // down one (an entry equal to the one it went above shows the same either way).
  int inserted = -1;
  // The first differing row is the inserted one. For example, before 900, 800, 700 and after 900,
  // 850, 800 gives row 1.
  for (size_t r = 0; r < after.size() && r < before.size(); ++r)
    if (!SameEntry(after[r], before[r])) {
      inserted = int(r);
      break;
    }
  if (inserted < 0) return;  // into another table or column only
  for (int& row : newRows_)
    if (row >= inserted) row = row + 1 < int(after.size()) ? row + 1 : -1;
  newRows_[player] = inserted;
}

void HighScores::ShowNewEntry() {
  // Scrolls to the smallest recorded new row, so rows 3 and 7 bring the view to 3.
  int row = -1;
  for (int r : newRows_)
    if (r >= 0 && (row < 0 || r < row)) row = r;
  PlayerProfile* profile = GetProfile();
  if (row < 0 || !profile) return;
  const int ranks = profile->GetRankCount();
  scroll_.SetRow(row, ranks);
  // endVisible_ is exclusive and capped at the rank count.
  firstVisible_ = FirstVisibleRowFor(scroll_.GetRow(), ranks, kVisibleRows);
  endVisible_ = std::min(firstVisible_ + kVisibleRows, ranks);
}

void HighScores::OnEnterBegin() {
  Screen::OnEnterBegin();
  // A name-entry visit ranks the pending entries first. If a name is waiting, the box is taken
  // through Entering to Active right away.
  if (nameEntry_) PrepareNameEntry();
  if (CommitNameEntry()) {
    box_.SetState(ScreenState::Entering);
    box_.SetState(ScreenState::Active);
  }
  scroll_.Reset();
  firstVisible_ = 0;
  endVisible_ = kVisibleRows;
  skipInput_ = false;
  SetMenuVideo(MenuVideo());
  for (int b = 0; b < 4; ++b) bars_[b] = Find(kBarNames[b]);

  PlayerProfile* profile = GetProfile();
  const int table = profile ? profile->GetCurrentTable() : 0;
  const SongRecord* record = profile ? profile->GetTableRecord(table) : nullptr;
  const int plays = record ? record->playCount : 0;
  char line[256];
  // Table 0 shows the total play count; other tables show the song's name and its play count.
  if (table == 0) {
    std::snprintf(line, sizeof line, "%s %d", TextByKey("SCORE_TotalPlayedInfo").c_str(), plays);
  } else {
    const ContentDatabase* content = GetContent();
    const Song* song = content ? content->GetSong(PlayerProfile::GetSongForTable(table)) : nullptr;
    std::snprintf(line, sizeof line, "%s - %s %d", song ? song->name.c_str() : "",
                  TextByKey("SCORE_TimesPlayedInfo").c_str(), plays);
  }
  if (glScene::Node* title = Find("scoreSongNameAndCount")) {
    SetNodeText(title, line);
    title->SetPosition(kSongTextX, title->GetPosition().y, title->GetPosition().z);
  }
  // Without column changes, the side bars are hidden and the hint lists only accept and back.
  if (!columnChange_) {
    for (const char* name :
         {"scoreTable_VertBarL_S", "scoreTable_VertBarR_S", "scoreTable_VertBarL_N", "scoreTable_VertBarR_N"})
      if (glScene::Node* bar = Find(name)) bar->SetVisible(false);
    SetNodeText(Find("highscores_InfoBarOverlay"),
                TextByKey("FRONTEND_InfobarABtn") + " " + TextByKey("FRONTEND_InfobarAccept") + " " +
                    TextByKey("FRONTEND_InfobarBBtn") + " " + TextByKey("FRONTEND_InfobarBack"));
  }
  // Each action with its key, as every other screen's hint.
  if (backScreen_ == kSongCompletedName)
    SetNodeText(Find("highscores_InfoBarOverlay"),
                TextByKey("FRONTEND_InfobarABtn") + " " + TextByKey("FRONTEND_InfobarAccept"));
  ShowRows();
}

void HighScores::OnLeave() {
  Screen::OnLeave();
  // Leaving hides the box and empties both pending entries, so a later visit starts with no names.
  box_.SetState(ScreenState::Gone);
  ranking_.Clear();
  for (int p = 0; p < kRankingPlayers; ++p) *ranking_.GetEntry(p) = HighScoreEntry();
  for (glScene::Node*& bar : bars_) bar = nullptr;
}

void HighScores::UpdateActive(float dt) {
  dt_ = dt;
  // The box updates only while a name is still being entered.
  if (CommitNameEntry()) box_.Update(dt);
}

bool HighScores::PointerOver(glScene::Node* node) const { return PointerOverNode(Pointer(), node); }

void HighScores::Scroll(const TableScroll::Step& step) {
  // No navigation sound during name entry.
  if (step.moved && step.sound && !nameEntry_) PlaySoundEvent(SoundEvent::DrawNavigate);
}

void HighScores::ChangeColumn(int column) {
  if (!columnChange_) return;
  column_ = column;
  if (!nameEntry_) PlaySoundEvent(SoundEvent::DrawNavigate);
}

void HighScores::HandleInput() {
  // While a name is being entered, the box takes the input and this screen reads none.
  if (CommitNameEntry()) return;
  if (skipInput_) {
    // Set together at the end of name entry, these flags skip two passes: the first clears
    // promptFrame_, the second clears skipInput_.
    if (!promptFrame_) skipInput_ = false;
    promptFrame_ = false;
    return;
  }
  Pad* pad = GetActivePad();
  if (!pad) return;
  const int ranks = GetProfile() ? GetProfile()->GetRankCount() : 0;
  const bool mouse = pad->IsAcceptFromMouse();
  const bool afterSong = backScreen_ != kBarrelSelectName;
  if (pad->IsPressed(PadButton::Accept)) {
    // Mouse presses on the top and bottom bars scroll before anything else. After a song, any
    // other Accept leaves the screen.
    if (mouse && PointerOver(bars_[kTopBar])) {
      Scroll(scroll_.Press(-1, ranks));
    } else if (mouse && PointerOver(bars_[kBottomBar])) {
      Scroll(scroll_.Press(+1, ranks));
    } else if (afterSong) {
      // The play sung goes on: sung again, or another chosen in its mode.
      if (play_ ? HandResultsTo(*this, play_, backScreen_) : ChangeScreen(backScreen_)) {
        // Menu video and sound happen only when the change of screen actually started.
        SetMenuVideo(MenuVideo());
        PlaySoundEvent(SoundEvent::DrawSelect);
      }
      return;
    } else if (mouse && PointerOver(bars_[kLeftBar])) {
      ChangeColumn(PreviousTableColumn(column_));
    } else if (mouse && PointerOver(bars_[kRightBar])) {
      ChangeColumn(NextTableColumn(column_));
    }
  } else if (pad->IsHeld(PadButton::Accept) && mouse && PointerOver(bars_[kTopBar])) {
    Scroll(scroll_.Hold(-1, dt_, ranks));
  } else if (pad->IsHeld(PadButton::Accept) && mouse && PointerOver(bars_[kBottomBar])) {
    Scroll(scroll_.Hold(+1, dt_, ranks));
  } else if (pad->IsPressed(PadButton::Back)) {
    // After a song or when going back to the title, Back does nothing here and the pass falls
    // through to scrolling.
    if (backScreen_ != kTitleScreenName && backScreen_ != kSongCompletedName) {
      if (GoBack()) SetMenuVideo(MenuVideo());
      return;
    }
  }
  const bool upPressed = pad->IsPressed(PadButton::Up);
  const bool downPressed = pad->IsPressed(PadButton::Down);
  // A press steps once; a hold steps through scroll_.Hold's repeat using the last frame time.
  if (upPressed)
    Scroll(scroll_.Press(-1, ranks));
  else if (pad->IsHeld(PadButton::Up))
    Scroll(scroll_.Hold(-1, dt_, ranks));
  if (downPressed)
    Scroll(scroll_.Press(+1, ranks));
  else if (pad->IsHeld(PadButton::Down))
    Scroll(scroll_.Hold(+1, dt_, ranks));
  const int wheel = pad->GetMouseWheelDelta();
  // The wheel is ignored when the key for the same direction was pressed this frame, so one frame
  // never moves twice the same way.
  if (wheel < 0 && !downPressed) Scroll(scroll_.Press(+1, ranks));
  if (wheel > 0 && !upPressed) Scroll(scroll_.Press(-1, ranks));
  if (pad->IsPressed(PadButton::Right)) ChangeColumn(NextTableColumn(column_));
  if (pad->IsPressed(PadButton::Left)) ChangeColumn(PreviousTableColumn(column_));
  // Each bar lights while its key is held. Any visible bar under the pointer then takes
  // kBarPointed instead.
  SetNodeAlpha(bars_[kTopBar], pad->IsHeld(PadButton::Up) ? kOpaque : 0u);
  SetNodeAlpha(bars_[kBottomBar], pad->IsHeld(PadButton::Down) ? kOpaque : 0u);
  SetNodeAlpha(bars_[kRightBar], pad->IsHeld(PadButton::Right) ? kOpaque : 0u);
  SetNodeAlpha(bars_[kLeftBar], pad->IsHeld(PadButton::Left) ? kOpaque : 0u);
  for (glScene::Node* bar : bars_)
    if (bar && bar->IsVisible() && PointerOver(bar)) bar->SetColor(kBarPointed);
}

void HighScores::Render() {
  Screen::Render();
  // Rows are rewritten each frame after the scene draws. The box is drawn on top only during name
  // entry, and the fade is drawn last.
  ShowRows();
  if (nameEntry_) box_.Render();
  DrawFadeQuad();
}

void HighScores::ShowRows() {
  if (!GetProfile()) return;
  PlayerProfile& profile = *GetProfile();
  const int ranks = profile.GetRankCount();
  const int row = scroll_.GetRow();
  // The visible window follows the selected row by one step per call. For example, with window
  // 0..8 (exclusive) and row 7, reaching the last visible row moves it to 1..9; reaching the first
  // visible row above row 0 moves it up one.
  if (row + 1 == endVisible_ && endVisible_ < ranks) {
    ++firstVisible_;
    ++endVisible_;
  }
  if (row == firstVisible_ && row >= 1) {
    --firstVisible_;
    --endVisible_;
  }
  // The window is kept inside 0..ranks.
  firstVisible_ = std::clamp(firstVisible_, 0, ranks);
  endVisible_ = std::clamp(endVisible_, 0, ranks);
  const SongRecord* record = profile.GetCurrentTableRecord();
  const ContentDatabase* content = GetContent();
  char name[48];
  // k numbers the scene's row nodes from 1 for the first visible rank, so rank r shows in node r -
  // firstVisible_ + 1.
  for (int r = firstVisible_, k = 1; r < endVisible_; ++r, ++k) {
    auto node = [&](const char* format) {
      std::snprintf(name, sizeof name, format, k);
      return Find(name);
    };
    // Both highlights move onto the selected row's nodes.
    if (r == row) {
      glScene::Node* button = node("scoreElementBut%.2d");
      glScene::Node* element = node("scoreElement%.2d");
      if (glScene::Node* hl = Find("scoreElementHighlightBut"); hl && button) hl->SetPosition(button->GetPosition());
      if (glScene::Node* hl = Find("scoreElementHighlight"); hl && element) hl->SetPosition(element->GetPosition());
    }
    SetNodeText(node("scorePosNumber%.2d"), std::to_string(r + 1));
    // The rank number is always written; a row without an entry in this column keeps its other
    // texts.
    if (!record || r >= int(record->rows.size()) || column_ >= int(record->rows[size_t(r)].size())) continue;
    const HighScoreEntry& entry = record->rows[size_t(r)][size_t(column_)];
    // One byte longer than the stored name, so it ends in NUL even when the name fills all its
    // bytes.
    char entryName[kPlayerNameBytes + 1] = {};
    std::memcpy(entryName, entry.name, kPlayerNameBytes);
    SetNodeText(node("playerName%.2d"), entryName);
    const Song* song = content ? content->GetSong(PlayerProfile::GetSongForTable(entry.table)) : nullptr;
    SetNodeText(node("songName%.2d"), song ? song->name : std::string());
    SetNodeText(node("score%.2d"), std::to_string(entry.score));
    // Any other difficulty value leaves that text as it was.
    if (entry.difficulty >= 0 && entry.difficulty <= 2)
      SetNodeText(node("difficulty%.2d"), TextByKey(kDifficultyKeys[entry.difficulty]));
  }
}

}  // namespace Frontend
