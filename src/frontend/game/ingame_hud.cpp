/*
 * Builds and runs the in-game heads-up display from a skin layout, the game setup and a borrowed
 * HudSession. Build loads every texture through the world's callbacks into a name cache, then sets
 * up each lane's plates, lyric bar, score display, rating popup and pitch caret, and each player's
 * per-page note bars and lyric layouts. Release frees those textures and clears the lane objects.
 * Each frame, the screen calls the Update methods and then the Draw methods; all of them do
 * nothing until Build has set ready_. In the one-microphone duet there are kMaxHudLanes lanes, all
 * following player 1, and only the lane named by the current page's microphone is drawn.
 */
#include "frontend/game/ingame_hud.h"

#include <algorithm>
#include <cmath>

#include "data/font_layout.h"
#include "game/game_scoring.h"
#include "render/renderer2d.h"
#include "render/text.h"

namespace Frontend {

namespace {

// An empty name or one ending in a slash names no file, so Texture returns null for it without
// calling the loader.
bool IsFileName(const std::string& file) { return !file.empty() && file.back() != '/'; }

// White RGB in the top 24 bits with the alpha in the low byte; for example, alpha 0x80 gives
// 0xFFFFFF80.
uint32_t WhiteAlpha(uint8_t alpha) { return 0xFFFFFF00u | alpha; }

}  // namespace

InGameHud::InGameHud(HudWorld world) : world_(std::move(world)) {}

InGameHud::~InGameHud() { Release(); }

// Looks names up in a linear cache. Failed or impossible loads are cached too (as null), so each
// name is loaded at most once per build, and Release frees every non-null handle exactly once.
TextureHandle* InGameHud::Texture(const std::string& file) {
  if (!IsFileName(file)) return nullptr;
  for (const auto& entry : textures_)
    if (entry.first == file) return entry.second;
  TextureHandle* handle = world_.loadTexture ? world_.loadTexture(file) : nullptr;
  textures_.emplace_back(file, handle);
  return handle;
}

std::string InGameHud::StringByKey(const char* key) const {
  return world_.stringByKey ? world_.stringByKey(key) : std::string();
}

std::string InGameHud::StringById(int id) const { return world_.stringById ? world_.stringById(id) : std::string(); }

void InGameHud::Build(const SkinLayout& layout, const GameSetup& setup, HudSession* session) {
  // Releasing first lets a rebuild drop the previous build's textures. A null session then leaves
  // the HUD not ready, so every Update and Draw method does nothing.
  Release();
  if (session == nullptr) return;
  session_ = session;
  setup_ = setup;
  challenge_ = setup.challenge != 0;
  oneMicDuet_ = setup.gameMode == GameMode::kDuetOneMicrophone;
  // The per-player arrays, and DrawSong's local arrays, hold two players, so the count is clamped
  // to 0..2.
  playerCount_ = std::clamp(session->PlayerCount(), 0, 2);
  laneCount_ = oneMicDuet_ ? kMaxHudLanes : playerCount_;
  // Starting at -1 lets page 0 flash in UpdateFlashes.
  lastFlashed_[0] = lastFlashed_[1] = -1;
  pulse_.Reset();
  // Shown in full until the screen says how far its lead-in is.
  leadInTimer_ = leadInDuration_ = 1.0f;

  std::string ratingTexts[kRatingCount];
  for (int i = 0; i < kRatingCount; ++i) ratingTexts[i] = StringByKey(kRatingStringKeys[i]);
  const std::string bonusLabel = StringByKey(kBonusLabelKey);

  for (int lane = 0; lane < laneCount_; ++lane) {
    const PlayerSkinLayout& own = layout.Player(lane);
    // In the one-microphone duet every lane's back plate comes from player 1's layout, so the
    // plates line up, while the lyric bar, scores and popups still use the lane's own layout.
    const PlateLayout& back = layout.Player(oneMicDuet_ ? 0 : lane).backPlate;
    backPlates_[lane].Build(back, Texture(back.texture_body), Texture(back.texture_end), nullptr);
    lyricBars_[lane].Build(own.lyricBar, Texture(own.lyricBar.texture_body), Texture(own.lyricBar.texture_end),
                           Texture(own.lyricBar.texture_end_bright));
    lyricBars_[lane].SetFlashTime(own.lyricBar.fade_time);
    fillColour_[lane] = own.lyricBar.text_fill_color;

    LaneTextures& t = laneTextures_[lane];
    t.bars = {Texture(own.bars.texture_body), Texture(own.bars.texture_ends)};
    const BarRowTextures plain{Texture(own.hitBars.noMultiplier.texture_body),
                               Texture(own.hitBars.noMultiplier.texture_ends)};
    for (int column = 0; column < kPulseColumns; ++column) {
      // Row 0 of the hit textures is the plain, no-multiplier pair, copied into every column. Rows
      // 1..kMultiplierRows come from the multiplier table, which matches DrawHitBars' row of the
      // scorer level minus one.
      t.hit[0][column] = plain;
      for (int row = 0; row < kMultiplierRows; ++row) {
        const BarTextures& names = own.hitBars.multiplier[row][column];
        t.hit[row + 1][column] = {Texture(names.texture_body), Texture(names.texture_ends)};
      }
    }
    t.duetIcon = Texture(own.singleMicDuet.icon);
    t.duetProgress = Texture(own.singleMicDuet.progressBar);

    ScoreDisplay::Textures score;
    score.score = Texture(own.score.texture);
    for (int row = 0; row < kMultiplierRows; ++row)
      for (int column = 0; column < kPulseColumns; ++column)
        score.bonus[row][column] = Texture(own.bonusScore.texture[row][column]);
    score.flash = Texture(own.bonusScore.flashTexture);
    scores_[lane].Build(own.score, own.bonusScore, score);
    scores_[lane].SetBonusLabel(bonusLabel);

    ScoreRatingPopup::Textures popup;
    for (int i = 0; i < kRatingCount; ++i) {
      popup.body[i] = Texture(own.feedback.body_tex[i]);
      popup.end[i] = Texture(own.feedback.end_tex[i]);
    }
    popups_[lane].Init(own.feedback, popup, ratingTexts, world_.font);
  }

  // Note bars are laid out in player 1's back plate.
  const PlateLayout& firstPlate = layout.Player(0).backPlate;
  // Every player's note bars are laid out in player 1's plate size, the same size UpdateHitBars
  // uses through backPlates_[0].
  const NoteLane noteLane{firstPlate.main_w, firstPlate.main_h};
  for (int p = 0; p < playerCount_; ++p) {
    PlayerHud& hud = players_[p];
    const SongTrack& track = session->Track(p);
    std::vector<TrackDisplayPage> display;
    BuildTrackDisplay(track, display, noteLane, p, session->Lenience(p));
    size_t mostNotes = 0, mostSparkles = 0;
    hud.pages.resize(display.size());
    for (size_t i = 0; i < display.size(); ++i) {
      hud.pages[i].noteBars = std::move(display[i].noteBars);
      hud.pages[i].line = LayOutLyricLine(display[i].lyricParts, world_.font);
      mostNotes = std::max(mostNotes, hud.pages[i].noteBars.size());
      size_t sparkles = 0;
      for (const NoteBarRect& bar : hud.pages[i].noteBars)
        if (bar.height > 0.0f && bar.width > 0.0f) sparkles += 4 * static_cast<size_t>(bar.width / bar.height) + 2;
      mostSparkles = std::max(mostSparkles, sparkles);
    }
    // Room for a page's hits broken into pieces, so a frame never grows them.
    hud.hitBars.reserve(mostNotes * 4 + 16);
    hud.segments.reserve(mostNotes * 4 + 16);
    // Doubled, with slack, so the sparkles of one page can still be alive when the next page's
    // sparkles are added.
    hud.sparkles.Reserve(mostSparkles * 2 + 64);
    // Starting at 0 means page 0 never sparkles when it is entered; sparkles come only when the
    // page index changes.
    hud.lastSparklePage = 0;
    hud.highestRow = 0;
    hud.leadIn = Texture(layout.Player(p).leadInTexture);
  }

  for (int lane = 0; lane < laneCount_; ++lane) {
    const int player = oneMicDuet_ ? 0 : lane;
    const CaretLayout& caret = layout.Player(lane).caret;
    PitchCaret& c = carets_[lane];
    // The caret keeps a pointer to its back plate and reads the plate's place from it, so
    // backPlates_ must stay in place while the caret lives.
    c.Build(&backPlates_[oneMicDuet_ ? 0 : lane], {Texture(caret.caret), Texture(caret.sweep), Texture(caret.ball)},
            caret.sweep_width, caret.ball_texture_size);
    const SongTrack& track = session->Track(player);
    c.SetNoteRange(static_cast<float>(track.lowest), static_cast<float>(track.highest));
    c.SetLenience(session->Lenience(player));
    c.SetDamping(session->Damping());
    c.SetAutoplay(setup.autoplay != 0);
    // A trail is made only when the player's difficulty has a script. A missing makeTrail callback
    // hands the caret a null trail.
    if (const char* script = CaretTrailScript(setup.difficulty[player])) {
      std::unique_ptr<CaretTrail> trail = world_.makeTrail ? world_.makeTrail(script) : nullptr;
      // The trail shows only over the caret's back plate.
      const PlateLayout& plate = layout.Player(oneMicDuet_ ? 0 : lane).backPlate;
      // The horizontal range is the back plate's centre plus and minus half its main width.
      if (trail) trail->SetDrawRangeX(plate.main_x - plate.main_w * 0.5f, plate.main_x + plate.main_w * 0.5f);
      c.SetTrail(std::move(trail));
    }
  }

  for (int i = 0; i < 3; ++i) sparkleTextures_[i] = Texture(kSparkleTextures[i]);
  progressLayout_ = layout.progressBar;
  progressBackdrop_ = Texture(layout.progressBar.backdropTexture);
  progressBar_ = Texture(layout.progressBar.barTexture);
  letterboxTop_ = Texture(layout.letterboxTop);
  letterboxBottom_ = Texture(layout.letterboxBottom);
  if (setup.gameMode == GameMode::kAcademyLesson) {
    academyTitle_ = StringById(setup.academyTitleStringId);
    demonstration_ = StringById(kDemonstrationStringId);
  }
  // ready_ is set only after everything above is built, so a partial build never runs.
  ready_ = true;
}

void InGameHud::Release() {
  // ready_ is cleared first, so no Update or Draw uses the objects being torn down.
  ready_ = false;
  for (auto& entry : textures_) {
    if (entry.second == nullptr) continue;
    if (world_.releaseTexture) world_.releaseTexture(entry.second);
  }
  textures_.clear();
  for (int lane = 0; lane < kMaxHudLanes; ++lane) {
    carets_[lane] = PitchCaret();
    backPlates_[lane] = PlayerLane();
    lyricBars_[lane] = PlayerLane();
    laneTextures_[lane] = LaneTextures();
  }
  for (PlayerHud& hud : players_) hud = PlayerHud();
  for (TextureHandle*& t : sparkleTextures_) t = nullptr;
  letterboxTop_ = letterboxBottom_ = progressBackdrop_ = progressBar_ = nullptr;
  session_ = nullptr;
  laneCount_ = playerCount_ = 0;
  academyTitle_.clear();
  demonstration_.clear();
}

void InGameHud::SetLeadIn(float timer, float duration) {
  leadInTimer_ = timer;
  leadInDuration_ = duration;
}

uint8_t InGameHud::LeadInAlpha() const {
  if (leadInTimer_ < leadInDuration_ && leadInDuration_ > 0.0f)
    return static_cast<uint8_t>(std::clamp(std::floor(leadInTimer_ / leadInDuration_ * 255.0f), 0.0f, 255.0f));
  return 0xFF;
}

const SongPage* InGameHud::CurrentPage(int player, int* index) {
  const std::vector<SongPage>& pages = session_->Track(player).pages;
  const int i = session_->PageIndex(player);
  // The index is reported even when it is out of range and the page returned is null.
  if (index) *index = i;
  if (i < 0 || i >= static_cast<int>(pages.size())) return nullptr;
  return &pages[i];
}

// Gives the lane of the current page's microphone: microphones 1..3 map to lanes 0..2, and any
// other value, or no page, maps to lane 0. Outside the one-microphone duet it is always 0.
int InGameHud::ActiveLane() {
  if (!ready_ || !oneMicDuet_) return 0;
  const SongPage* page = CurrentPage(0, nullptr);
  if (page == nullptr) return 0;
  return page->microphone >= 1 && page->microphone <= 3 ? page->microphone - 1 : 0;
}

int InGameHud::LaneOfPlayer(int player) { return oneMicDuet_ ? ActiveLane() : player; }

int InGameHud::FillLane(int player) { return LaneOfPlayer(player); }

const LyricLineLayout* InGameHud::GetLyricLine(int player, int page) const {
  if (player < 0 || player >= playerCount_) return nullptr;
  const auto& pages = players_[player].pages;
  return page >= 0 && page < static_cast<int>(pages.size()) ? &pages[page].line : nullptr;
}

// A player is visible only with a current page that has notes and built note bars, and only once
// the session says the page is due.
bool InGameHud::IsPlayerVisible(int player) {
  if (!ready_ || player >= playerCount_) return false;
  int index = 0;
  const SongPage* page = CurrentPage(player, &index);
  if (page == nullptr || page->notes.empty()) return false;
  if (index >= static_cast<int>(players_[player].pages.size()) || players_[player].pages[index].noteBars.empty())
    return false;
  return session_->IsPageDue(player, index);
}

bool InGameHud::IsFirstOrLastPage(int player) {
  // Before a build, every page counts as first or last, which keeps the caret hidden.
  if (!ready_) return true;
  const int count = static_cast<int>(session_->Track(player).pages.size());
  const int index = session_->PageIndex(player);
  return index <= 0 || index >= count - 1;
}

// --- Frame update -------------------------------------------------------------

void InGameHud::UpdatePlates(float dt) {
  if (!ready_) return;
  for (int lane = 0; lane < laneCount_; ++lane) {
    backPlates_[lane].Update(dt);
    lyricBars_[lane].Update(dt);
  }
}

void InGameHud::UpdateScores(float dt) {
  if (!ready_) return;
  // Each lane follows its own player (every lane player 1 in the one-microphone duet).
  for (int lane = 0; lane < laneCount_; ++lane) {
    const int player = oneMicDuet_ ? 0 : lane;
    scores_[lane].Step(session_->ScorerLevel(player), dt);
    popups_[lane].Update(session_->PageIndex(player), session_->WindowAverage(player), dt);
  }
}

void InGameHud::UpdateCarets(float dt) {
  if (!ready_) return;
  for (int lane = 0; lane < laneCount_; ++lane) {
    const int player = oneMicDuet_ ? 0 : lane;
    PitchCaret& caret = carets_[lane];
    caret.SetPitch(session_->DisplayPitch(player));
    const int midi = session_->ActiveNoteMidi(player);
    if (midi != 0) caret.SetActiveNote(midi);
    if (const SongPage* page = CurrentPage(player, nullptr)) {
      caret.SetPageStart(page->GetStartTime());
      caret.SetPageDuration(page->GetDuration());
    }
    caret.SetSongTime(session_->Time());
    caret.UpdateVertical();
    caret.UpdateHorizontal(dt);
  }
}

// Flashes a player's lyric bar once per page, on the first frame the clock is past the page's
// start. lastFlashed_ only grows, so moving back to an earlier page never flashes again.
void InGameHud::UpdateFlashes() {
  if (!ready_) return;
  const float clock = session_->Time();
  for (int p = 0; p < playerCount_; ++p) {
    int index = 0;
    const SongPage* page = CurrentPage(p, &index);
    if (page == nullptr || index <= lastFlashed_[p] || !(page->GetStartTime() < clock)) continue;
    lastFlashed_[p] = index;
    lyricBars_[LaneOfPlayer(p)].StartFlash();
  }
}

// Rebuilds each player's hit bars every frame from the session's hit segments into the reserved
// vectors. When the page changes and the session reports it evaluated, the bars still held from
// the last frame first turn into sparkles.
void InGameHud::UpdateHitBars(float dt) {
  if (!ready_) return;
  for (int p = 0; p < playerCount_; ++p) {
    PlayerHud& hud = players_[p];
    int index = 0;
    const SongPage* page = CurrentPage(p, &index);
    if (page != nullptr && page->GetDuration() > 0.0f) {
      if (index != hud.lastSparklePage && session_->IsPageEvaluated(p)) {
        hud.lastSparklePage = index;
        // The page just sung sparkles where it was hit.
        const int lane = LaneOfPlayer(p);
        const PlayerLane& plate = backPlates_[lane];
        const LaneOrigin origin = NoteLaneOrigin(plate.GetX(), plate.GetY(), plate.GetWidth(), plate.GetHeight());
        const int texture = SparkleTextureForRow(hud.highestRow);
        // Sparkles take the plate's current place plus each bar's offset; bar y is the bar's
        // centre, so half the height moves it to the top edge.
        for (const NoteBarRect& bar : hud.hitBars)
          hud.sparkles.Add(origin.x + bar.x, origin.y + bar.y - bar.height * 0.5f, bar.width, bar.height, texture);
        // The highest row restarts for the new page after it has picked this burst's sparkle
        // texture.
        hud.highestRow = 0;
      }
      hud.segments.clear();
      session_->PageHitSegments(hud.segments, p);
      hud.hitBars.clear();
      const SongTrack& track = session_->Track(p);
      const NoteLane noteLane{backPlates_[0].GetTargetWidth(), backPlates_[0].GetHeight()};
      for (const HitSegment& segment : hud.segments) {
        // Each segment is dressed as a note so hit bars get the same geometry as the page's note
        // bars, with the snapped ends carried in the flags.
        SongNote note;
        note.midi_note = segment.midi;
        note.start = segment.start;
        note.end = segment.end;
        note.flag0 = segment.startSnapped != 0;
        note.flag1 = segment.endSnapped != 0;
        hud.hitBars.push_back(ComputeNoteBarGeometry(noteLane, note, page->GetStartTime(), page->GetDuration(),
                                                     track.lowest, track.highest, p, session_->Lenience(p)));
      }
      if (!hud.hitBars.empty())
        hud.highestRow = std::max(hud.highestRow, std::clamp(session_->ScorerLevel(p), 1, 4) - 1);
    }
    // Sparkles keep animating even when there is no page or it has no duration.
    hud.sparkles.Update(dt);
  }
}

// No ready check is needed: before a build laneCount_ is 0, so the loop does nothing.
void InGameHud::CloseLanes() {
  for (int lane = 0; lane < laneCount_; ++lane) {
    backPlates_[lane].Close();
    lyricBars_[lane].Close();
  }
}

// --- Drawing --------------------------------------------------------------------

void InGameHud::DrawLetterbox() const {
  if (!ready_ || !LetterboxShows(GetScreenWidth(), GetScreenHeight())) return;
  SetBlendMode(kBlendAlpha);
  Frontend::DrawLetterbox(letterboxTop_, letterboxBottom_);
}

void InGameHud::DrawPlates() const {
  if (!ready_ || challenge_) return;
  SetBlendMode(kBlendAlpha);
  // ActiveLane is non-const because it reads the session through CurrentPage.
  const int active = const_cast<InGameHud*>(this)->ActiveLane();
  for (int lane = 0; lane < laneCount_; ++lane) {
    if (oneMicDuet_ && lane != active) continue;
    backPlates_[lane].Draw();
    lyricBars_[lane].Draw();
  }
}

// Draws a progress bar to the left of the page's lyric line that fills until the page starts. The
// fill starts from the previous page's end when that is later than the page start less the lead
// time.
void InGameHud::DrawLeadIn(int player, const SongPage& page, int pageIndex) {
  const PlayerHud& hud = players_[player];
  const LyricLineLayout& line = hud.pages[pageIndex].line;
  // A blank lyric line gets no lead-in bar, since the bar is placed by the line's left edge.
  if (line.IsBlank()) return;
  const auto& pages = session_->Track(player).pages;
  const bool hasPrevious = pageIndex > 0;
  const float previousEnd = hasPrevious ? pages[pageIndex - 1].GetEndTime() : 0.0f;
  const float progress =
      LeadInProgress(session_->Time(), page.GetStartTime(), previousEnd, hasPrevious, GameScoring::kPageLeadTime);
  // Only a second player in the two-microphone layout uses the lower bar position.
  const float y = player == 1 && !oneMicDuet_ ? kLeadInBarYPlayer2 : kLeadInBarY;
  SetDrawColour(0xFFFFFFFFu);
  DrawProgressBar(hud.leadIn, progress, line.Left() - kLeadInBarGap - kLeadInBarWidth, y, kLeadInBarWidth,
                  kLeadInBarHeight);
}

void InGameHud::DrawPlayerBars(int player, int pageIndex) {
  const int lane = LaneOfPlayer(player);
  const PlayerLane& plate = backPlates_[lane];
  const auto& bars = players_[player].pages[pageIndex].noteBars;
  // Note bars fade in with the lead-in alpha; the colour goes back to opaque white afterwards for
  // later draws.
  SetDrawColour(WhiteAlpha(LeadInAlpha()));
  DrawNoteBars(bars.data(), bars.size(),
               NoteLaneOrigin(plate.GetX(), plate.GetY(), plate.GetWidth(), plate.GetHeight()),
               laneTextures_[lane].bars);
  SetDrawColour(0xFFFFFFFFu);
}

void InGameHud::DrawHitBars(int player) {
  PlayerHud& hud = players_[player];
  const int lane = LaneOfPlayer(player);
  if (!hud.hitBars.empty()) {
    const PlayerLane& plate = backPlates_[lane];
    // Scorer levels 1..4 give rows 0..3. Row 0 is the plain texture, so it ignores the pulse and
    // always uses column 0.
    const int row = std::clamp(session_->ScorerLevel(player), 1, 4) - 1;
    const int column = row == 0 ? 0 : pulse_.Column();
    SetDrawColour(0xFFFFFFFFu);
    DrawNoteBars(hud.hitBars.data(), hud.hitBars.size(),
                 NoteLaneOrigin(plate.GetX(), plate.GetY(), plate.GetWidth(), plate.GetHeight()),
                 laneTextures_[lane].hit[row][column]);
  }
  // Sparkles are drawn even without hit bars, so a burst finishes after the bars are gone.
  hud.sparkles.Draw(sparkleTextures_);
}

void InGameHud::DrawLyrics(int player, int pageIndex) {
  const PlayerHud& hud = players_[player];
  const LyricLineLayout& line = hud.pages[pageIndex].line;
  const SongPage& page = session_->Track(player).pages[pageIndex];
  const bool laneZero = player == 0;
  // The fill edge follows the session's note position, which may come from the drawing clock, and
  // is cut with a scissor. The fill colour comes from the lane the player is shown in.
  const float fillX = LyricFillX(line, session_->NotePosition(player), page.notes.size());
  SetDrawColour(0xFFFFFFFFu);
  DrawFilledLyricLine(line, laneZero ? kLaneZeroCurrentLineY : kOtherLaneCurrentLineY,
                      LyricFillScissor(fillX, IsWideScreen()), fillColour_[FillLane(player)], world_.font);
  const int next = pageIndex + 1;
  // The next page's line is shown, smaller, only when the session says that page is close.
  if (next < static_cast<int>(hud.pages.size()) && session_->IsNextPageClose(player, pageIndex))
    DrawLyricLine(hud.pages[next].line, laneZero ? kLaneZeroNextLineY : kOtherLaneNextLineY, kNextLineSize,
                  kLyricPlainColour | kNextLineAlpha, world_.font);
}

// Shows the duet's icons: the current page's microphone, and the next page's when it is close. It
// also shows a progress bar filling towards the next change of singer, drawn only while the clock
// is inside the current run and a singer is named.
void InGameHud::DrawDuetIndicators() {
  int index = 0;
  const SongPage* page = CurrentPage(0, &index);
  if (page == nullptr) return;
  SetDrawColour(0xFFFFFFFFu);
  auto iconOf = [this](int microphone) -> TextureHandle* {
    return microphone >= 1 && microphone <= 3 ? laneTextures_[microphone - 1].duetIcon : nullptr;
  };
  if (TextureHandle* icon = iconOf(page->microphone)) {
    BindTexture(icon);
    DrawQuad(kDuetIconRect.x, kDuetIconRect.y, 0.0f, kDuetIconRect.w, kDuetIconRect.h);
  }
  const auto& pages = session_->Track(0).pages;
  if (index + 1 < static_cast<int>(pages.size()) && session_->IsNextPageClose(0, index)) {
    if (TextureHandle* icon = iconOf(pages[index + 1].microphone)) {
      BindTexture(icon);
      DrawQuad(kDuetNextIconRect.x, kDuetNextIconRect.y, 0.0f, kDuetNextIconRect.w, kDuetNextIconRect.h);
    }
  }
  float runStart = 0.0f, nextRun = 0.0f;
  int nextSinger = -1;
  session_->Alternation(&runStart, &nextRun, &nextSinger);
  const float clock = session_->Time();
  if (nextSinger >= 0 && nextSinger < kMaxHudLanes && nextRun > runStart && clock >= runStart && clock < nextRun)
    DrawProgressBar(laneTextures_[nextSinger].duetProgress, (clock - runStart) / (nextRun - runStart),
                    kDuetProgressRect.x, kDuetProgressRect.y, kDuetProgressRect.w, kDuetProgressRect.h);
}

void InGameHud::DrawScores() {
  // Academy lessons show the lesson title and, under autoplay, the demonstration caption in place
  // of any scores.
  if (setup_.gameMode == GameMode::kAcademyLesson) {
    SetDrawColour(0xFFFFFFFFu);
    TextStyle title(const_cast<Font*>(world_.font ? world_.font : GetDefaultFont()), kAcademyTitleSize);
    title.colour = 0xFFFFFFFFu;
    if (!academyTitle_.empty())
      DrawTextString(kAcademyTitleBox.x, kAcademyTitleBox.y, 0, kAcademyTitleBox.w, kAcademyTitleBox.h,
                     academyTitle_.c_str(), title, kTextCentreX);
    if (setup_.autoplay == 1 && !demonstration_.empty()) {
      TextStyle demo(const_cast<Font*>(world_.font ? world_.font : GetDefaultFont()), kDemonstrationSize);
      // White over a dark shadow, as the teaching videos' captions: the
      // lesson video runs beneath it, bright scenes and dark ones alike.
      demo.colour = 0xFFFFFFFFu;
      demo.shadow = kDemonstrationShadowAlpha;
      DrawTextString(kDemonstrationBox.x, kDemonstrationBox.y, 0, kDemonstrationBox.w, kDemonstrationBox.h,
                     demonstration_.c_str(), demo, kTextCentreX | kTextShadow);
    }
    return;
  }
  const int active = ActiveLane();
  for (int lane = 0; lane < laneCount_; ++lane) {
    if (oneMicDuet_ && lane != active) continue;
    const int player = oneMicDuet_ ? 0 : lane;
    // The score display uses the pulse column and lead-in alpha like the bars, and reads the
    // player that the lane follows.
    scores_[lane].Draw(session_->TotalScore(player), session_->PendingBonus(player), session_->MultiplierLevel(player),
                       pulse_.Column(), LeadInAlpha(), world_.font);
    popups_[lane].Draw();
  }
}

// Draws the song layer in order, each later step on top of the earlier ones. First the progress
// bar. Then, for visible players, the lead-in bar, the trail and caret (middle pages only) and the
// note bars. Then hit bars and sparkles for every player, then lyrics, the duet indicators and
// caret balls, and last the scores.
void InGameHud::DrawSong() {
  if (!ready_ || challenge_) return;
  SetBlendMode(kBlendAlpha);
  // The song's progress, from player 1's second page on.
  if (setup_.gameMode != GameMode::kAcademyLesson && session_->PageIndex(0) >= 1) {
    const auto& pages = session_->Track(0).pages;
    const float end = pages.empty() ? 0.0f : pages.back().GetEndTime();
    SetDrawColour(0xFFFFFFFFu);
    BindTexture(progressBackdrop_);
    DrawQuad(progressLayout_.bd_x, progressLayout_.bd_y, 0.0f, progressLayout_.bd_w, progressLayout_.bd_h);
    DrawProgressBar(progressBar_, end > 0.0f ? session_->Time() / end : 0.0f, progressLayout_.pb_x,
                    progressLayout_.pb_y, progressLayout_.pb_w, progressLayout_.pb_h);
  }
  bool visible[2] = {false, false};
  bool middle[2] = {false, false};
  int pageIndex[2] = {0, 0};
  // Visibility and page indexes are read once, so every pass below in this frame agrees on them.
  for (int p = 0; p < playerCount_; ++p) {
    visible[p] = IsPlayerVisible(p);
    middle[p] = !IsFirstOrLastPage(p);
    pageIndex[p] = session_->PageIndex(p);
  }
  for (int p = 0; p < playerCount_; ++p) {
    if (!visible[p]) continue;
    DrawLeadIn(p, session_->Track(p).pages[pageIndex[p]], pageIndex[p]);
    if (middle[p]) {
      const PitchCaret& caret = carets_[LaneOfPlayer(p)];
      caret.DrawTrail();
      caret.DrawCaret();
    }
    DrawPlayerBars(p, pageIndex[p]);
  }
  // Hit bars and sparkles are drawn for every player, visible or not, so sparkles from a page just
  // left still finish.
  for (int p = 0; p < playerCount_; ++p) DrawHitBars(p);
  for (int p = 0; p < playerCount_; ++p)
    if (visible[p]) DrawLyrics(p, pageIndex[p]);
  if (oneMicDuet_ && playerCount_ > 0 && visible[0] && middle[0]) DrawDuetIndicators();
  for (int p = 0; p < playerCount_; ++p)
    if (visible[p] && middle[p]) carets_[LaneOfPlayer(p)].DrawBall();
  DrawScores();
  SetDrawColour(0xFFFFFFFFu);
}

}  // namespace Frontend
