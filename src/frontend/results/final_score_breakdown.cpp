/*
 * Shows one song's results, counting the scores up, then ranking them with crowns, and then
 * handing the play on to the next screen. TakeResults stores the play and binds the hand-on;
 * OnEnterBegin lays out the scene for one or two players or a duet, fills in the song, difficulty
 * and category texts, and starts the tally. UpdateActive feeds the tally's frames to the score
 * texts, multiplier labels and sounds until the first Accept after the tally ends switches to the
 * ranking state, where UpdateRanking lights the crowns and the category text over time. The second
 * Accept runs HandOnResults, which updates the profile and passes the results to the team screen
 * or the high-score visit. OnLeave drops the play and the hand-on.
 */
#include "frontend/results/final_score_breakdown.h"

#include <cstdio>
#include <utility>

#include "app/pad.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/results/breakdown_results.h"
#include "frontend/results/high_score_ranking.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// Both are white; the hidden one has a zero last byte, so the crown nodes stay in the scene and
// only their colour changes.
constexpr uint32_t kCrownHidden = 0xFFFFFF00u;
constexpr uint32_t kCrownShown = 0xFFFFFFFFu;

// Per player: "FINALSCOREP1_..." and "FINALSCOREP2_...".
constexpr const char* kPlayerPrefix[kTallyPlayers] = {"FINALSCOREP1_", "FINALSCOREP2_"};
// Stage 0 has no label, which is why ShowLabels starts at stage 1.
constexpr const char* kLabelSuffix[kTallyStages] = {"", "multiplyerinfo2xG", "multiplyerinfo3xG", "multiplyerinfo4xG"};
// Texts that move together to the duet column and are hidden for the second player in a duet.
constexpr const char* kSongTextSuffixes[] = {"songtitle", "artist", "totalscoreStatic", "totalscore"};

}  // namespace

// Fades in and out over the same duration.
FinalScoreBreakdown::FinalScoreBreakdown(std::string name, ScreenWorld world)
    : Screen(std::move(name), kFinalScoreScript, std::move(world)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

// Null without a loaded scene; every lookup then returns null, and every setter here skips a null
// node.
glScene::Scene* FinalScoreBreakdown::Scene() {
  ScreenScene* scene = GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

glScene::Node* FinalScoreBreakdown::Find(const char* name) {
  glScene::Scene* scene = Scene();
  return scene ? scene->FindComponentAs<glScene::Node>(name) : nullptr;
}

// player & 1 picks one of the two prefixes, so 2 maps to the first player's nodes.
glScene::Node* FinalScoreBreakdown::FindPlayer(int player, const char* suffix) {
  const std::string name = std::string(kPlayerPrefix[player & 1]) + suffix;
  return Find(name.c_str());
}

// Only text nodes take the text; any other node kind, or null, is left alone.
void FinalScoreBreakdown::SetText(glScene::Node* node, const std::string& text) {
  if (auto* t = dynamic_cast<glScene::Text*>(node)) t->SetText(text);
}

// Positions are set absolutely, not offset, so laying out again on each entry does not drift.
void FinalScoreBreakdown::Layout(GameMode mode) {
  auto show = [](glScene::Node* node, bool on) {
    if (node) node->SetVisible(on);
  };
  auto moveX = [](glScene::Node* node, float x) {
    if (node) node->SetPosition(x, node->GetPosition().y, node->GetPosition().z);
  };
  glScene::Node* group1 = Find("FINALSCORE_player1nodegroup");
  glScene::Node* group2 = Find("FINALSCORE_player2nodegroup");
  if (twoPlayers_) {
    moveX(group1, -kTwoPlayerOffsetX);
    moveX(group2, kTwoPlayerOffsetX);
    show(Find("FINALSCOREP1_scorebg"), false);
    show(Find("FINALSCOREP1_VERSUSscorebg"), true);
  } else {
    show(group2, false);
    show(Find("FINALSCOREP1_VERSUSscorebg"), false);
    show(Find("FINALSCOREP1_scorebg"), true);
  }
  // A duet shows one combined column: the first player's texts move to kDuetTextX and the second
  // player's are hidden.
  const bool duet = mode == GameMode::kDuet;
  show(Find("FINALSCORE_duetBGcomponents"), duet);
  show(Find("FINALSCOREP1_bgcomponents"), !duet);
  show(Find("FINALSCOREP2_bgcomponents"), !duet);
  for (const char* suffix : kSongTextSuffixes) {
    moveX(FindPlayer(0, suffix), duet ? kDuetTextX : kPlayerTextX);
    show(FindPlayer(1, suffix), !duet);
  }
  const GameSetup* setup = song_ ? &song_->game.setup : nullptr;
  for (int p = 0; p < kTallyPlayers; ++p) {
    // Team names need a play's setup; without one the plain player labels are used.
    const std::string name =
        IsTeamMode(mode) && setup ? setup->teamNames[p] : TextById(p == 0 ? kPlayerLabel1Id : kPlayerLabel2Id);
    SetText(FindPlayer(p, "name"), name);
  }
}

namespace {

// The high-score screen's visit after a song: it asks for the names of the
// results ranked (none when nothing was handed over) in the first singer's
// column.
HighScoresVisit NameEntryVisit(const std::shared_ptr<SongPlay>& play, HighScoreRanking* ranked) {
  // A visit with no ranking passed has handed false and no pending entries.
  HighScoresVisit visit;
  visit.kind = HighScoresVisit::Kind::kNameEntry;
  // The table column follows the first singer's difficulty only.
  visit.column = static_cast<int>(play->game.setup.difficulty[0]);
  visit.play = play;
  visit.handed = ranked != nullptr;
  for (int p = 0; ranked && p < HighScoresVisit::kPlayers; ++p) {
    visit.pending[p] = ranked->IsPending(p);
    // An entry is copied only for a pending player, so GetEntry is dereferenced only then.
    if (visit.pending[p]) visit.entries[p] = *ranked->GetEntry(p);
  }
  return visit;
}

}  // namespace

void FinalScoreBreakdown::TakeResults(std::shared_ptr<SongPlay> play) {
  // Read by OnEnterBegin and Layout on the next entry.
  song_ = play;
  // The lambda holds its own copy of the play, so the hand-on still has it when the second Accept
  // comes; OnLeave clears it.
  handOn_ = [this, play] { return HandOnResults(play); };
}

void FinalScoreBreakdown::OnEnterBegin() {
  Screen::OnEnterBegin();
  GameRecord empty;
  // Without a play the tally starts from a default record.
  GameRecord& record = song_ ? song_->game : empty;
  gameMode_ = record.setup.gameMode;
  twoPlayers_ = BreakdownShowsTwoPlayers(gameMode_);
  duet_ = gameMode_ == GameMode::kDuet;
  // Team play compares these once the round is over.
  WriteRoundScores(gameMode_, record.results.player[0], record.results.player[1]);
  tally_.Start(MakeTallyScore(record.results.player[0]), MakeTallyScore(record.results.player[1]), twoPlayers_);
  sounds_.Reset();
  // Every entry restarts in the tallying state, with no ranking time.
  state_ = kTallying;
  rankingTime_ = 0.0f;

  // Laid out before the texts are filled, since it moves and hides the nodes they go into.
  Layout(gameMode_);
  const Song* song = song_ ? song_->song : nullptr;
  for (int p = 0; p < kTallyPlayers; ++p) {
    // A song the database does not know, or one without an artist, shows
    // empty texts rather than nothing at all.
    SetText(FindPlayer(p, "songtitle"), song ? song->name : std::string());
    SetText(FindPlayer(p, "artist"), song && song->artist ? song->artist->name : std::string());
    const Difficulty difficulty = record.setup.difficulty[p];
    // Only medium and hard set the difficulty text; other difficulties keep whatever the scene
    // has.
    if (difficulty == Difficulty::kMedium) SetText(FindPlayer(p, "difficultyText"), TextByKey("SONGSELECT_Normal"));
    if (difficulty == Difficulty::kHard) SetText(FindPlayer(p, "difficultyText"), TextByKey("SONGSELECT_Hard"));
    if (glScene::Node* stars = FindPlayer(p, "difficultyStarGroup")) stars->SetVisible(false);
    category_[p] = ScoreCategory(tally_.GetTotal(p), gameMode_);
    char key[32];
    // Category text number 3 gives the key SCORE_ScoreCategory3.
    std::snprintf(key, sizeof key, "SCORE_ScoreCategory%d", CategoryTextNumber(category_[p]));
    SetText(FindPlayer(p, "rankingtext"), TextByKey(key));
    for (int k = 0; k < kCrowns; ++k) {
      char crown[32];
      std::snprintf(crown, sizeof crown, "rankcrown%d", k);
      // Crowns lit in a previous visit are reset here, so each entry starts with none shown.
      if (glScene::Node* node = FindPlayer(p, crown)) node->SetColor(kCrownHidden);
    }
  }
  const int zero[kTallyPlayers] = {0, 0};
  // The texts start at zero before the first tally frame.
  ShowScores(zero);
  ShowLabels();
}

void FinalScoreBreakdown::ShowScores(const int shown[kTallyPlayers]) {
  for (int p = 0; p < kTallyPlayers; ++p) SetText(FindPlayer(p, "scoretally"), std::to_string(shown[p]));
  const int combined = shown[0] + shown[1];
  // In a duet the first column shows the sum; shown values 1200 and 800 give 2000 there. The
  // second column is still written, though it is hidden in a duet.
  SetText(FindPlayer(0, "totalscore"), std::to_string(duet_ ? combined : shown[0]));
  SetText(FindPlayer(1, "totalscore"), std::to_string(shown[1]));
}

void FinalScoreBreakdown::ShowLabels() {
  for (int p = 0; p < kTallyPlayers; ++p)
    for (int s = 1; s < kTallyStages; ++s)
      if (glScene::Node* label = FindPlayer(p, kLabelSuffix[s])) label->SetColor(tally_.GetLabelColor(p, s));
}

void FinalScoreBreakdown::UpdateActive(float dt) {
  if (state_ == kRanking) {
    UpdateRanking(dt);
    return;
  }
  const ScoreTally::Frame frame = tally_.Update(dt);
  for (int event : sounds_.OnTallyFrame(frame, dt)) PlaySoundEvent(event);
  // Outside two-player games the second score is forced to 0, so it adds nothing to a duet's sum.
  const int shown[kTallyPlayers] = {tally_.GetShown(0), twoPlayers_ ? tally_.GetShown(1) : 0};
  ShowScores(shown);
  ShowLabels();
}

// Runs every frame while ranking, so the crowns light up as their time comes and, once lit, stay
// lit.
void FinalScoreBreakdown::UpdateRanking(float dt) {
  rankingTime_ += dt;
  const int totals[kTallyPlayers] = {tally_.GetTotal(0), twoPlayers_ ? tally_.GetTotal(1) : 0};
  // Shows the final totals, so the count snaps to its end even if it was still moving.
  ShowScores(totals);
  const int players = twoPlayers_ ? 2 : 1;
  for (int p = 0; p < players; ++p)
    for (int k = 1; k <= kCrowns; ++k) {
      if (!IsCrownShown(k, category_[p], rankingTime_)) continue;
      char crown[32];
      // Crown k is numbered from 1 but its node from 0: k 1 lights rankcrown0.
      std::snprintf(crown, sizeof crown, "rankcrown%d", k - 1);
      if (glScene::Node* node = FindPlayer(p, crown)) node->SetColor(kCrownShown);
    }
  if (AreRankingTextsShown(rankingTime_))
    for (int p = 0; p < players; ++p)
      if (glScene::Node* text = FindPlayer(p, "rankingtext")) text->SetVisible(true);
  for (int event : sounds_.OnRankingFrame(rankingTime_, category_, twoPlayers_)) PlaySoundEvent(event);
}

void FinalScoreBreakdown::HandleInput() {
  Pad* pad = GetActivePad();
  // Nothing happens without a pad or an Accept press.
  if (!pad || !pad->IsPressed(PadButton::Accept)) return;
  if (state_ == kTallying) {
    // The first Accept is ignored until the tally has finished counting.
    if (!tally_.IsDone()) return;
    state_ = kRanking;
    if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kCommandShowRanking);
    return;
  }
  // The screen's own next screen: team play leads on to its running total.
  if (handOn_ ? handOn_() : ChangeScreen(nextScreen_)) {
    MenuVideo().SetMenuVideoEnabled(true);
    PlaySoundEvent(SoundEvent::ScoreTableShrinking);
  }
}

void FinalScoreBreakdown::Render() {
  Screen::Render();
  // The prompt appears only once the tally has finished.
  if (tally_.IsDone()) {
    Font* font = Skinning().SkinFont(kPromptFont);
    TextStyle style = font ? TextStyle(font) : TextStyle();
    if (font) style.size *= font->info.size;  // its own size
    style.colour = kPromptColour;
    DrawTextString(kPromptX, kPromptY, 0, kPromptWidth, kPromptHeight, TextById(kContinuePromptId).c_str(), style,
                   kTextCentreY);
  }
  // Drawn last so the fade covers the scene and the prompt alike.
  DrawFadeQuad();
}

bool FinalScoreBreakdown::HandOnResults(const std::shared_ptr<SongPlay>& play) {
  PlayerProfile* profile = GetProfile();
  // Without a profile the results are not handed over; the screen only moves on.
  if (!profile) return ChangeScreen(nextScreen_);
  const GameRecord& record = play->game;
  HighScoreRanking ranking;
  // The hand-over runs before the team check, so team rounds update the profile too.
  const BreakdownHandOver handed = HandOverResults(*profile, record, play->table, true, ranking);
  // A team round's results go on with the team game, never to the table.
  if (IsTeamMode(record.setup.gameMode)) return HandResultsTo(*this, play, nextScreen_);
  // The ranking is passed only when the hand-over took place; otherwise the visit has no entries
  // to name.
  return HandHighScoresVisitTo(*this, NameEntryVisit(play, handed.handed ? &ranking : nullptr), nextScreen_);
}

void FinalScoreBreakdown::OnLeave() {
  Screen::OnLeave();
  // Dropping both releases the play, since the hand-on held its own copy of it.
  song_.reset();
  handOn_ = nullptr;
}

}  // namespace Frontend
