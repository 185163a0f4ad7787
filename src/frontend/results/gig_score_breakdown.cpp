/*
 * Fills the end-of-gig results screen from the gig's score tracker and then animates it. On entry
 * it caches the total texts and awards the gig. For a duet it switches the scene to two columns,
 * then fills each player's song rows, summing the truncated song totals into totals_. It starts
 * the GigTally and GigRowReveal from those sums and the row count, so that order matters. Each
 * frame UpdateActive writes the counted totals and runs one scene command per newly revealed row;
 * Accept offers to save and leaves for nextScreen_, and OnLeave drops the per-visit node pointers
 * and the song play.
 */
#include "frontend/results/gig_score_breakdown.h"

#include <cstdio>

#include "app/pad.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/gig_score_tracker.h"
#include "frontend/message_box.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "game/awards.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// The formats take the 1-based row number; the P1/P2 arrays are indexed by player, 0 for player 1.
constexpr const char* kTrackRow = "FINALSCOREP1_trackListing%d";
constexpr const char* kTrackText = "FINALSCOREP1_trackListing%d_track";
constexpr const char* kArtistText = "FINALSCOREP1_trackListing%d_artist";
constexpr const char* kScoreRow[kGigTallyPlayers] = {"FINALSCOREP1_scoreListing%d", "FINALSCOREP2_scoreListing%d"};
constexpr const char* kScoreText[kGigTallyPlayers] = {"FINALSCOREP1_scoreListing%d_score",
                                                      "FINALSCOREP2_scoreListing%d_score"};
constexpr const char* kTotalText[kGigTallyPlayers] = {"FINALSCOREP1_totalscore", "FINALSCOREP2_totalscore"};
constexpr const char* kNameText[kGigTallyPlayers] = {"FINALSCOREP1_name", "FINALSCOREP2_name"};
constexpr int kNameId[kGigTallyPlayers] = {kGigPlayer1NameId, kGigPlayer2NameId};

// A two-player gig turns the one-player scene into two columns: player 1's
// scores mirror over to the left of the song list (each score mirrored back so
// it reads), the total bar widens, and player 2's pieces come in.
struct LayoutChange {
  const char* node;
  // value is the new x scale or x position for kScaleX and kPositionX, and is unused for kHide and
  // kShow.
  enum What { kHide, kShow, kScaleX, kPositionX } what;
  float value;
};
// Applied in order by LayOutTwoPlayers, skipping any node the scene lacks; scaling
// FINALSCOREP1_scores by -1 on x mirrors the whole column, which is why each score text is flipped
// back afterwards.
constexpr LayoutChange kTwoPlayerLayout[] = {
    {"FINALSCOREP1_bgcomponents", LayoutChange::kHide, 0.0f},
    {"FINALSCOREP2_bgcomponents", LayoutChange::kShow, 0.0f},
    {"FINALSCOREP1_seperator", LayoutChange::kScaleX, 1.56f},
    {"FINALSCOREP1_totalscorebg", LayoutChange::kScaleX, 1.58f},
    {"FINALSCOREP1_scores", LayoutChange::kScaleX, -1.0f},
    {"FINALSCOREP1_scores", LayoutChange::kPositionX, 1480.0f},
    {"FINALSCOREP1_trackcomponents", LayoutChange::kPositionX, 137.5f},
    {"FINALSCOREP1_totalscoreStatic", LayoutChange::kPositionX, 877.5f},
    {"FINALSCOREP1_totalscore", LayoutChange::kPositionX, 550.0f},
    {"FINALSCOREP1_name", LayoutChange::kPositionX, 560.0f},
    {"FINALSCOREP1_namebarfront", LayoutChange::kPositionX, 560.0f},
    {"FINALSCOREP2_scores", LayoutChange::kShow, 0.0f},
    {"FINALSCOREP2_frontcomponents", LayoutChange::kShow, 0.0f},
};

// Formats into a 64-byte buffer that snprintf truncates rather than overruns; e.g.
// RowName(kTrackText, 3) gives "FINALSCOREP1_trackListing3_track".
std::string RowName(const char* format, int row) {
  char name[64];
  std::snprintf(name, sizeof name, format, row);
  return name;
}

std::string Number(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// Song totals are whole points on the list and in the sum.
int Truncated(float total) {
  // The negated comparison sends negative totals, zero and NaN alike to 0.
  if (!(total > 0.0f)) return 0;
  // 2147483520 is the largest float below 2^31, so anything at or above it is clamped before a
  // cast that would overflow int; below it the cast drops the fraction, e.g. 1234.9 becomes 1234.
  return total >= 2147483520.0f ? 2147483520 : static_cast<int>(total);
}

}  // namespace

GigModeScoreBreakdown::GigModeScoreBreakdown(std::string name, ScreenWorld world, GigBreakdownWorld gig)
    : Screen(std::move(name), kGigScoreScript, std::move(world)), gig_(std::move(gig)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

// With no tracker handed in, an empty default-constructed tracker is returned so callers read
// counts and records without a null check.
const GigScoreTracker& GigModeScoreBreakdown::Tracker() const {
  static const GigScoreTracker kNone;
  return gig_.tracker ? *gig_.tracker : kNone;
}

// Null both when the world has no content database and when the id is unknown.
const Song* GigModeScoreBreakdown::FindSong(const std::string& id) const {
  const ContentDatabase* content = GetContent();
  return content ? content->FindSong(id) : nullptr;
}

namespace {

// These helpers accept null at every step and return null or do nothing, so a node missing from
// the scene leaves that piece of the screen untouched.
glScene::Scene* SceneOf(Screen& screen) {
  ScreenScene* scene = screen.GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

template <typename T = glScene::Node>
T* Find(glScene::Scene* scene, const std::string& name) {
  return scene ? scene->FindComponentAs<T>(name) : nullptr;
}

void SetVisible(glScene::Node* node, bool visible) {
  if (node) node->SetVisible(visible);
}

// Also makes the text visible, because the fill methods hide rows beyond the count.
void ShowText(glScene::Text* text, const std::string& value) {
  if (!text) return;
  text->SetText(value);
  text->SetVisible(true);
}

}  // namespace

void GigModeScoreBreakdown::OnEnterBegin() {
  Screen::OnEnterBegin();
  // Cleared so the first HandleInput of this visit does not leave at once.
  savePromptAsked_ = false;
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  MenuVideo().SetMenuVideoPaused(false);
  MenuVideo().SetMenuVideoEnabled(true);
  glScene::Scene* scene = SceneOf(*this);
  for (int p = 0; p < kGigTallyPlayers; ++p) {
    totals_[p] = 0;
    totalText_[p] = Find<glScene::Text>(scene, kTotalText[p]);
  }

  // A two-player gig sings its songs as duets.
  const GameMode gameMode = play_ ? play_->game.setup.gameMode : GameMode::kSolo;
  // Without a song play the mode counts as solo, so no two-player layout is applied.
  PlayerProfile* profile = GetProfile();
  if (profile) GiveGigAward(*profile, gameMode);
  if (gameMode == GameMode::kDuet) LayOutTwoPlayers();

  // Player 1's record count sets the number of song rows, capped at kGigRows (5); player 2's rows
  // follow its own count in FillPlayer2Rows.
  rows_ = Tracker().GetCount(0);
  if (rows_ > kGigRows) rows_ = kGigRows;
  FillPlayer1Rows();
  FillPlayer2Rows();

  // Must come after both fills, which write totals_; reveal_ likewise needs rows_ from above.
  tally_.Start(totals_[0], totals_[1]);
  reveal_.Start(rows_);
  for (int p = 0; p < kGigTallyPlayers; ++p) {
    // The totals read "0" until the first UpdateActive writes the tally.
    if (totalText_[p]) totalText_[p]->SetText("0");
    if (auto* name = Find<glScene::Text>(scene, kNameText[p])) name->SetText(TextById(kNameId[p]));
  }
}

void GigModeScoreBreakdown::LayOutTwoPlayers() {
  glScene::Scene* scene = SceneOf(*this);
  for (const LayoutChange& change : kTwoPlayerLayout) {
    glScene::Node* node = Find(scene, change.node);
    if (!node) continue;
    switch (change.what) {
      case LayoutChange::kHide:
        node->SetVisible(false);
        break;
      case LayoutChange::kShow:
        node->SetVisible(true);
        break;
      case LayoutChange::kScaleX: {
        // Only x changes; y and z keep the node's current scale, as the position case keeps y and
        // z.
        const auto& scale = node->GetScale();
        node->SetScale(change.value, scale.y, scale.z);
        break;
      }
      case LayoutChange::kPositionX: {
        const auto& at = node->GetPosition();
        node->SetPosition(change.value, at.y, at.z);
        break;
      }
    }
  }
  // Each score turns back inside the mirrored column.
  for (int row = 1; row <= kGigRows; ++row) {
    // The x scale is set to -1 outright rather than negated, so the result does not depend on the
    // score's scale before the call.
    if (glScene::Node* score = Find(scene, RowName(kScoreText[0], row))) {
      const auto& scale = score->GetScale();
      score->SetScale(-1.0f, scale.y, scale.z);
    }
  }
}

void GigModeScoreBreakdown::FillPlayer1Rows() {
  glScene::Scene* scene = SceneOf(*this);
  const GigScoreTracker& tracker = Tracker();
  long long sum = 0;
  // All kGigRows rows are visited so rows past rows_ are hidden together with their row nodes, not
  // only their texts.
  for (int row = 1; row <= kGigRows; ++row) {
    auto* track = Find<glScene::Text>(scene, RowName(kTrackText, row));
    auto* artist = Find<glScene::Text>(scene, RowName(kArtistText, row));
    auto* score = Find<glScene::Text>(scene, RowName(kScoreText[0], row));
    if (row > rows_) {
      SetVisible(track, false);
      SetVisible(artist, false);
      SetVisible(score, false);
      SetVisible(Find(scene, RowName(kTrackRow, row)), false);
      SetVisible(Find(scene, RowName(kScoreRow[0], row)), false);
      continue;
    }
    // Rows are 1-based while records are 0-based, so row 1 reads record 0.
    const ScoreRecord record = tracker.GetRecord(0, row - 1);
    // A song the catalogue no longer knows keeps its row, with no names.
    const Song* song = FindSong(record.GetSongId());
    ShowText(track, song ? song->name : "");
    ShowText(artist, song && song->artist ? song->artist->name : "");
    // The colour is set whether or not the artist was found.
    if (artist) artist->SetColor(kGigArtistColour);
    const int points = Truncated(record.GetTotal());
    ShowText(score, Number(points));
    sum += points;
    // Each listed song with a catalogue entry adds one play to the profile every time this runs,
    // that is on every visit.
    if (song && GetProfile()) GetProfile()->CountSongPlay(PlayerProfile::GetSongTableIndex(song->id));
  }
  // Summed in long long so large totals cannot overflow, then clamped to INT_MAX; e.g. rows of
  // 1200, 850 and 0 give 2050.
  totals_[0] = sum > 2147483647LL ? 2147483647 : static_cast<int>(sum);
}

void GigModeScoreBreakdown::FillPlayer2Rows() {
  glScene::Scene* scene = SceneOf(*this);
  const GigScoreTracker& tracker = Tracker();
  long long sum = 0;
  for (int row = 1; row <= kGigRows; ++row) {
    auto* score = Find<glScene::Text>(scene, RowName(kScoreText[1], row));
    // Player 2's rows are hidden past its own record count, independent of rows_.
    if (row > tracker.GetCount(1)) {
      SetVisible(score, false);
      SetVisible(Find(scene, RowName(kScoreRow[1], row)), false);
      continue;
    }
    const int points = Truncated(tracker.GetRecord(1, row - 1).GetTotal());
    ShowText(score, Number(points));
    sum += points;
  }
  totals_[1] = sum > 2147483647LL ? 2147483647 : static_cast<int>(sum);
}

// Writes the tally's current shown number, not totals_, so the text counts up.
void GigModeScoreBreakdown::ShowTotal(int player) {
  if (totalText_[player]) totalText_[player]->SetText(Number(tally_.GetShown(player)));
}

// Both totals are rewritten every frame, even once the tally has finished.
void GigModeScoreBreakdown::UpdateActive(float dt) {
  const GigTally::Frame frame = tally_.Update(dt);
  for (int p = 0; p < kGigTallyPlayers; ++p) ShowTotal(p);
  // Player 1's count ticks; player 2's counts along silently.
  if (frame.counted[0]) PlaySoundEvent(SoundEvent::BasicScore);
  ScreenScene* scene = GetScreenScene();
  // A long frame can return several rows; each gets its own command, e.g. row 2 runs "Score2In",
  // and its own sound.
  for (int row : reveal_.Update(dt)) {
    if (scene) scene->RunCommand(RowName(kGigScoreRowCommand, row));
    PlaySoundEvent(SoundEvent::GigScore);
  }
}

void GigModeScoreBreakdown::HandleInput() {
  // The save prompt has been answered: the gig ends.
  if (savePromptAsked_) {
    savePromptAsked_ = false;
    Leave();
    return;
  }
  Pad* pad = GetActivePad();
  if (!pad || !pad->IsPressed(PadButton::Accept)) return;
  // The prompt is asked over the gig's results, before they go.
  Saving().AskToSaveChanges();
  MessageBoxW* box = GetMessageBox();
  if (box && box->IsShowing()) {
    savePromptAsked_ = true;
    return;
  }
  Leave();
}

void GigModeScoreBreakdown::Leave() {
  // When the screen change is refused nothing else happens and the screen stays.
  if (!ChangeScreen(nextScreen_)) return;
  MenuVideo().SetMenuVideoEnabled(true);
  PlaySoundEvent(SoundEvent::ScoreTableShrinking);
}

void GigModeScoreBreakdown::OnLeave() {
  Screen::OnLeave();
  // Node pointers are valid for one visit only; OnEnterBegin looks them up again.
  for (glScene::Text*& text : totalText_) text = nullptr;
  play_.reset();
}

}  // namespace Frontend
