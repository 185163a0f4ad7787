/*
 * Implements four frontend screens around the high-score tables, each built from a Lua scene
 * script and driven by the Screen base through its enter, active, exit and leave callbacks. The
 * song completed screen runs a three-item vertical menu over a four-button scene and routes Accept
 * to the game, a song select or the main menu. The barrel screen keeps a wrapping position over
 * the combined table plus every song with a table, copies it into the profile's current table each
 * frame and redraws five lines around it. Small helpers find scene nodes by name and test the
 * cursor against a node, and they accept a missing scene, node or cursor.
 */
#include "frontend/results/song_completed_screens.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/pad.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/mode_screens.h"
#include "frontend/results/high_scores_screen.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "render/cursor.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

constexpr const char* kLyrvanGame = "LyrvanGame";
constexpr const char* kUpPress = "UpbtnPress";
constexpr const char* kDownPress = "DownbtnPress";

// Gives null when the screen has no scene, so lookups can chain without checks.
glScene::Scene* SceneOf(Screen& screen) {
  ScreenScene* scene = screen.GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

glScene::Node* FindIn(Screen& screen, const char* name) {
  glScene::Scene* scene = SceneOf(screen);
  return scene ? scene->FindComponentAs<glScene::Node>(name) : nullptr;
}

// Null nodes and nodes that are not Text components are left untouched.
void SetText(glScene::Node* node, const std::string& text) {
  if (auto* t = dynamic_cast<glScene::Text*>(node)) t->SetText(text);
}

// Fits a hit box to the node at scale 1 and tests the cursor position against it. Gives false
// without a node or a cursor.
bool PointerOver(const PointerService& pointer, const glScene::Node* node) {
  Cursor* cursor = pointer.GetCursor();
  if (!node || !cursor) return false;
  glSceneButtonMenuItem hit;
  hit.FitHitBox(*node, 1.0f, 1.0f);
  return hit.Contains(cursor->GetX(), cursor->GetY());
}

// Used on entering the song completed and score tables screens, and after leaving the score
// tables, so that the menu video plays again.
void StartMenuVideo(MenuVideoService& video) {
  video.SetMenuVideoPaused(false);
  video.SetMenuVideoEnabled(true);
}

}  // namespace

// --- Song completed ---------------------------------------------------------------

SongCompletedScreen::SongCompletedScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/endsng.lua", world), menu_(kEndSongMenuName, CursorMenuWorld(world)) {
  // One button for each item.
  for (int i = 0; i < kItemCount; ++i) menu_.AddButton();
  menu_.SetVertical(true);
  menu_.Select(kSingAgain);
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

void SongCompletedScreen::Update(float dt) {
  // The base update runs first, then the menu's update on every frame, including during the fades.
  // The menu's appear animation advances only in UpdateActive.
  Screen::Update(dt);
  menu_.Update(dt);
}

void SongCompletedScreen::UpdateActive(float dt) { menu_.UpdateAppear(dt); }

void SongCompletedScreen::FoldButtons() {
  // The scene has four buttons; this menu has three: the fourth place is the
  // third button's, and the second sits halfway.
  auto fold = [this](const char* first, const char* second, const char* third, const char* fourth, bool moveThird) {
    glScene::Node* n1 = FindIn(*this, first);
    glScene::Node* n2 = FindIn(*this, second);
    glScene::Node* n3 = FindIn(*this, third);
    glScene::Node* n4 = FindIn(*this, fourth);
    // Without both end nodes there is nothing to measure from, so the whole group stays as the
    // scene made it.
    if (!n1 || !n4) return;
    // Positions come from the first and fourth nodes, which are never moved, so folding again on a
    // later entry gives the same layout. Example: y1 100 and y4 400 put the second node at 250.
    const float y1 = n1->GetPosition().y, y4 = n4->GetPosition().y;
    if (n2) n2->SetPosition(n2->GetPosition().x, y1 + (y4 - y1) * 0.5f, n2->GetPosition().z);
    // For the buttons, the third moves to the fourth place and the fourth is hidden. For the
    // labels, the third is hidden and the fourth stays in place over the moved third button.
    if (moveThird) {
      if (n3) n3->SetPosition(n3->GetPosition().x, y4, n3->GetPosition().z);
      n4->SetVisible(false);
    } else if (n3) {
      n3->SetVisible(false);
    }
  };
  fold("ENDSONG_button01", "ENDSONG_button02", "ENDSONG_button03", "ENDSONG_button04", true);
  fold("ENDSONG_btn1text", "ENDSONG_btn2text", "ENDSONG_btn3text", "ENDSONG_btn4text", false);
}

void SongCompletedScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  // Folded on every entry, before the menu is bound to the scene.
  FoldButtons();
  menu_.SetScene(SceneOf(*this));
  // The menu is bound to the scene but kept inactive until OnActive. Its selection and highlight
  // start again on Sing Again.
  menu_.SetActive(false);
  menu_.Reset(true);
  menu_.Select(kSingAgain);
  menu_.MoveHighlightTo(kSingAgain);
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  StartMenuVideo(MenuVideo());
  // Cleared on each entry, so only a Sing Again chosen on this visit makes OnLeave switch the menu
  // video off.
  replay_ = false;
}

void SongCompletedScreen::OnActive() {
  menu_.SetActive(true);
  menu_.RefreshHighlight();
}

void SongCompletedScreen::OnExitBegin() {
  menu_.SetActive(false);
  // The menu is deactivated before the base starts the exit.
  menu_.OnDeactivate();
  Screen::OnExitBegin();
}

void SongCompletedScreen::OnLeave() {
  // The menu drops its scene before the base leave, so it holds no node between visits.
  menu_.SetScene(nullptr);
  Screen::OnLeave();
  if (replay_) MenuVideo().SetMenuVideoEnabled(false);
  PlaySoundEvent(SoundEvent::ScoreTableShrinking);
}

void SongCompletedScreen::TakeResults(std::shared_ptr<SongPlay> play) { play_ = std::move(play); }

void SongCompletedScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  // Back is checked before Accept and wins when both are pressed in the same frame.
  if (pad->IsPressed(PadButton::Back)) {
    ChangeScreen(kHighScoresName);
    return;
  }
  if (!pad->IsPressed(PadButton::Accept)) return;
  // A mouse click counts only over the selected button. A click anywhere else is ignored.
  if (pad->IsAcceptFromMouse() && !menu_.IsPointerOverSelection()) return;
  // Without a play, a default set-up is used, so Another Song goes to the song select of the
  // default mode.
  const GameSetup setup = play_ ? play_->game.setup : GameSetup();
  switch (menu_.GetSelectedIndex()) {
    case kSingAgain:
      // Set before the change so that OnLeave knows the song is sung again.
      replay_ = true;
      // With no play to hand back, the game screen is entered plainly.
      if (play_)
        HandSongTo(*this, play_, kLyrvanGame);
      else
        ChangeScreen(kLyrvanGame);
      break;
    case kAnotherSong:
      // Non-zero gig and challenge values pick the matching song select.
      ChangeScreen(SongSelectForMode(setup.gameMode, setup.gig != 0, setup.challenge != 0));
      break;
    case kMainMenuItem:
      ChangeScreen(kMainMenuName);
      break;
    default:
      break;
  }
}

void SongCompletedScreen::Render() {
  // The fade quad is drawn last so that it covers the whole scene.
  Screen::Render();
  DrawFadeQuad();
}

// --- Barrel select ----------------------------------------------------------------

std::vector<const Song*> BarrelSongs(const ContentDatabase* content) {
  // Null content gives an empty list, which leaves only the combined table.
  std::vector<const Song*> songs;
  for (int i = 0; content && i < content->GetSongCount(); ++i) {
    const Song* song = content->GetSong(i);
    if (!song || !IsStandardSong(*song) || IsSongForOtherLanguage(*song)) continue;
    // Songs without a table index are skipped, so every listed song maps to a table.
    if (PlayerProfile::GetSongTableIndex(song->id) == kNoTable) continue;
    songs.push_back(song);
  }
  return songs;
}

int BarrelTable(int position, const std::vector<const Song*>& songs, int tableCount) {
  // Position 0, and any position outside 1..size, is the combined table.
  if (position <= 0 || position > int(songs.size())) return 0;
  // The song's own table, not its place in the list: songs without a table
  // (academy songs, other languages) may stand anywhere in the database.
  const int table = PlayerProfile::GetSongTableIndex(songs[size_t(position - 1)]->id);
  // Example: with three songs, position 2 looks up songs[1]. A table of 7 with tableCount 5 falls
  // back to 0.
  return table > 0 && table < tableCount ? table : 0;
}

std::string BarrelLine(int position, const std::vector<const Song*>& songs, const std::string& combined) {
  // Position 0 and out-of-range positions show the combined table's name.
  if (position <= 0 || position > int(songs.size())) return combined;
  const Song& song = *songs[size_t(position - 1)];
  return song.artist ? song.artist->name + " - " + song.name : song.name;
}

BarrelSelectScreen::BarrelSelectScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/bselect.lua", std::move(world)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

glScene::Node* BarrelSelectScreen::Find(const char* name) { return FindIn(*this, name); }

void BarrelSelectScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  // The list is rebuilt on each entry. The kept position is clamped into the new length, which is
  // at least 1.
  songs_ = BarrelSongs(GetContent());
  position_ = std::clamp(position_, 0, GetListLength() - 1);
  top_ = Find("scoreTable_HzBarT_S");
  bottom_ = Find("scoreTable_HzBarB_S");
  // Resets the repeat state so that a hold from the last visit cannot start a repeat at once.
  for (int d = 0; d < 2; ++d) repeating_[d] = false, held_[d] = 0.0f;
  ShowTable();
}

void BarrelSelectScreen::ShowTable() {
  // Without a profile, nothing is stored.
  if (PlayerProfile* profile = GetProfile())
    profile->SetCurrentTable(BarrelTable(position_, songs_, profile->GetTableCount()));
}

void BarrelSelectScreen::OnLeave() {
  Screen::OnLeave();
  // The bars belong to the scene just left; nulls keep later input away from them.
  top_ = bottom_ = nullptr;
}

// No wrapping happens here. The position may leave the list briefly and is wrapped once in each
// HandleInput.
void BarrelSelectScreen::Step(int direction) {
  position_ += direction;
  PlaySoundEvent(SoundEvent::DrawNavigate);
}

void BarrelSelectScreen::Repeat(int d, bool held, glScene::Node* bar) {
  // Letting go hides the bar and restarts the repeat, so the next hold waits the longer first
  // delay again.
  if (!held) {
    if (bar) bar->SetColor(kBarHidden);
    repeating_[d] = false;
    held_[d] = 0.0f;
    return;
  }
  if (bar) bar->SetColor(kBarShown);
  // Example: from the start of a hold, the first step comes after more than 0.5 s, then one after
  // each further 0.05 s.
  const float threshold = repeating_[d] ? kNextRepeat : kFirstRepeat;
  if (held_[d] > threshold) {
    Step(d == 0 ? -1 : +1);
    held_[d] = 0.0f;
    repeating_[d] = true;
  } else {
    // The hold time grows by the frame time stored by UpdateActive. A frame that steps adds none.
    held_[d] += dt_;
  }
}

void BarrelSelectScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  ScreenScene* scene = GetScreenScene();
  // While a bar's press command runs, its colour is left to the scene script. Otherwise the bar is
  // lit only when the pointer is over it.
  if (!(scene && scene->IsCommandRunning(kDownPress)) && bottom_)
    bottom_->SetColor(PointerOver(Pointer(), bottom_) ? kBarShown : kBarHidden);
  if (!(scene && scene->IsCommandRunning(kUpPress)) && top_)
    top_->SetColor(PointerOver(Pointer(), top_) ? kBarShown : kBarHidden);

  bool up = false, down = false;
  // A mouse click on a bar scrolls like a key. Any other Accept opens the high scores for
  // browsing, with the profile's current table already set by ShowTable.
  if (pad->IsPressed(PadButton::Accept)) {
    if (pad->IsAcceptFromMouse() && PointerOver(Pointer(), top_)) {
      up = true;
    } else if (pad->IsAcceptFromMouse() && PointerOver(Pointer(), bottom_)) {
      down = true;
    } else {
      // The high-score screen is browsed from here, in any column.
      HighScoresVisit browse;
      browse.kind = HighScoresVisit::Kind::kBrowsing;
      browse.column = kColumnAny;
      browse.columnChange = true;
      // The select sound plays only when the visit was handed over.
      if (HandHighScoresVisitTo(*this, browse, kHighScoresName)) PlaySoundEvent(SoundEvent::MenuSelect);
      return;
    }
  } else if (pad->IsPressed(PadButton::Back)) {
    PlaySoundEvent(SoundEvent::Back);
    GoBack();
    return;
  }
  const int wheel = pad->GetMouseWheelDelta();
  if (pad->IsPressed(PadButton::Up) || up) {
    if (top_) top_->SetColor(kBarShown);
    Step(-1);
  } else if (pad->IsPressed(PadButton::Down) || down) {
    if (bottom_) bottom_->SetColor(kBarShown);
    Step(+1);
  } else if (wheel != 0) {
    // A negative wheel delta moves down the list and a positive one moves up, lighting the
    // matching bar.
    Step(wheel < 0 ? +1 : -1);
    if (glScene::Node* bar = wheel < 0 ? bottom_ : top_) bar->SetColor(kBarShown);
  }
  const bool mouseHeld = pad->IsHeld(PadButton::Accept) && pad->IsAcceptFromMouse();
  // On the frame of a press, the repeat for that direction is skipped, so one press never steps
  // twice.
  if (!pad->IsPressed(PadButton::Up) && !up)
    Repeat(0, pad->IsHeld(PadButton::Up) || (mouseHeld && PointerOver(Pointer(), top_)), top_);
  if (!pad->IsPressed(PadButton::Down) && !down)
    Repeat(1, pad->IsHeld(PadButton::Down) || (mouseHeld && PointerOver(Pointer(), bottom_)), bottom_);

  const int length = GetListLength();
  // Wraps into 0..length-1, negative values included. With length 4, -1 becomes 3 and 4 becomes 0.
  position_ = ((position_ % length) + length) % length;
  // Runs every frame, so the profile's current table always follows the wheel.
  ShowTable();
  // A bar under the pointer gets its own colour last, over any colour set above.
  for (glScene::Node* bar : {top_, bottom_})
    if (bar && PointerOver(Pointer(), bar)) bar->SetColor(kBarPointed);
}

void BarrelSelectScreen::Render() {
  const int length = GetListLength();
  const std::string combined = TextByKey("SCORE_CombinedHighScores");
  char name[32];
  for (int line = 1; line <= kLines; ++line) {
    const int p = (((position_ + line - 3) % length) + length) % length;
    std::snprintf(name, sizeof name, "textPosition%.2d", line);
    // The texts are set before the base render, so this frame shows them.
    SetText(FindIn(*this, name), BarrelLine(p, songs_, combined));
  }
  Screen::Render();
  DrawFadeQuad();
}

// --- Score tables -----------------------------------------------------------------

ScoreTablesScreen::ScoreTablesScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/stables.lua", std::move(world)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
  // Songs at database positions 1 to 5, as far as the database has them.
  const ContentDatabase* content = GetContent();
  // Database position 0 is skipped. A database with four songs gives records for positions 1 to 3
  // only.
  for (int i = 1; content && i <= kRecords && i < content->GetSongCount(); ++i) {
    ScoreRecord record;
    record.SetSongId(content->GetSong(i)->id);
    // The totals are 10000, 20000 and so on, by database position.
    record.SetTotal(kPointsStep * float(i));
    records_.push_back(record);
  }
  // The sort is stable, so records that IsLess does not order keep their database order.
  std::stable_sort(records_.begin(), records_.end(),
                   [](const ScoreRecord& a, const ScoreRecord& b) { return a.IsLess(b); });
}

void ScoreTablesScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  StartMenuVideo(MenuVideo());
  const ContentDatabase* content = GetContent();
  char name[32];
  char line[256];
  for (int i = 0; i < kRecords; ++i) {
    std::snprintf(name, sizeof name, "highscores_%d", i + 1);
    // Slots past the records are blanked, so a shorter list leaves no old text.
    if (i >= int(records_.size())) {
      SetText(FindIn(*this, name), "");
      continue;
    }
    // Each line holds the rank and song name (empty when the song is not found), with the total,
    // cut to an integer, on a second line.
    const Song* song = content ? content->FindSong(records_[size_t(i)].GetSongId()) : nullptr;
    std::snprintf(line, sizeof line, "%d    %s\n    %d", i + 1, song ? song->name.c_str() : "",
                  int(records_[size_t(i)].GetTotal()));
    SetText(FindIn(*this, name), line);
  }
}

void ScoreTablesScreen::HandleInput() {
  Pad* pad = GetActivePad();
  // The menu video restarts only when the change to the back screen is accepted.
  if (pad && pad->IsPressed(PadButton::Accept) && ChangeScreen(backScreen_)) StartMenuVideo(MenuVideo());
}

void ScoreTablesScreen::Render() {
  Screen::Render();
  DrawFadeQuad();
}

ProfileScreen::ProfileScreen(std::string name, ScreenWorld world) : Screen(std::move(name), "", std::move(world)) {
  // No scene script, and short 0.3 s fades.
  SetFadeDurations(0.3f, 0.3f);
}

}  // namespace Frontend
