#include "game/game_scoring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/clock.h"
#include "audio/capture_thread.h"
#include "audio/mic_factory.h"
#include "audio/midi_info.h"
#include "game/analyser_pitch_source.h"
#include "game/lua_score_settings.h"

// A frame is credited no more singing than the pitch chain can have heard for
// it: what a microphone keeps for a late frame (at 44100 samples a second).
static_assert(GameScoring::kMaxSungTimePerFrame * 44100.0f <= Audio::NewMicUniversal::kQueueSamples,
              "a late frame would earn singing its microphone no longer kept");

static_assert(GameScoring::kBlockPitchSeconds * 1e6f > Audio::kCapturePeriodMicros - 1.0f &&
                  GameScoring::kBlockPitchSeconds * 1e6f < Audio::kCapturePeriodMicros + 1.0f,
              "a block's pitch stands for one capture period");

namespace {

const char* const kGeneralSettingsFile = "game/settings/general.lua";
const char* const kDifficultySettingsFiles[3] = {"game/settings/easy.lua", "game/settings/medium.lua",
                                                 "game/settings/hard.lua"};
constexpr int kTopThreshold = 100000;  // above any page percentage
const std::vector<SongPage> kNoPages;
constexpr float kNoTargetHz = 440.0f;  // what the pitch chain is told between notes
constexpr float kQueuedSeconds = static_cast<float>(Audio::NewMicUniversal::kQueueSamples) / 44100.0f;

class ProgramFrameTimer : public FrameTimer {
 public:
  float GetFrameDelta() override { return ::GetFrameDelta(); }
};

}  // namespace

GameScoring& GameScoring::Get() {
  // Lives until the process ends.
  static GameScoring* instance = new GameScoring();
  return *instance;
}

const GameSetup& GameScoring::Setup() const { return deps_.setup != nullptr ? *deps_.setup : defaultSetup_; }

float GameScoring::ReadFrameDelta() {
  if (deps_.frameTimer != nullptr) return deps_.frameTimer->GetFrameDelta();
  static ProgramFrameTimer programTimer;
  return programTimer.GetFrameDelta();
}

void GameScoring::ResetSessionSettings() {
  // Each song starts from the defaults, so a key missing from the general file
  // cannot inherit the previous song's difficulty values.
  scoreTotal_ = kDefaultScoreTotal;
  damping_ = kDefaultDamping;
  for (int& level : multiplierLevel_) level = 0;
}

void GameScoring::FreePlayers() {
  players_.clear();
  playerDone_.clear();
  voices_.clear();
}

void GameScoring::ReadSettings(PlayerScorer& scorer, Difficulty difficulty) {
  ScoreSettings values;
  values.lenience = scorer.GetLenienceValue();
  values.scoreTotal = scoreTotal_;
  values.damping = damping_;
  for (int k = 0; k < 3; ++k) {
    values.multiplierLevel[k] = multiplierLevel_[k];
    values.pagesForMultiplier[k] = 0;
  }
  static LuaScoreSettingsReader gameFiles;
  ScoreSettingsReader& settings = deps_.settings != nullptr ? *deps_.settings : gameFiles;
  settings.Read(kGeneralSettingsFile, values);
  const int file = static_cast<int>(difficulty);
  if (file >= 0 && file < kDifficultyCount) settings.Read(kDifficultySettingsFiles[file], values);
  scorer.SetLenience(values.lenience);
  scorer.GetAccumulator().SetPageThresholds(values.pagesForMultiplier[0], values.pagesForMultiplier[1],
                                            values.pagesForMultiplier[2]);
  scoreTotal_ = values.scoreTotal;
  damping_ = values.damping;
  for (int k = 0; k < 3; ++k) multiplierLevel_[k] = values.multiplierLevel[k];
}

void GameScoring::Init(int playerCount, const std::string trackFiles[2], SongClock* clock, ScoringMode mode) {
  clock_ = 0.0f;
  mode_ = mode;
  video_ = clock;
  playerCount = std::clamp(playerCount, 0, kMaxPlayers);
  playerCount_ = playerCount;
  finished_ = 0;
  const bool halve = mode == ScoringMode::kSharedTotal;
  FreePlayers();
  ResetSessionSettings();
  alternation_ = AlternationState();

  const GameSetup& setup = Setup();
  for (int i = 0; i < playerCount; ++i) {
    std::unique_ptr<PitchSource> pitch;
    if (deps_.pitchFactory) {
      pitch = deps_.pitchFactory(i);
    } else {
      pitch = std::make_unique<AnalyserPitchSource>(i, deps_.frameTimer);
    }
    auto scorer = std::make_unique<PlayerScorer>(i, std::move(pitch));
    ReadSettings(*scorer, setup.difficulty[i]);
    scorer->SetScoreTotal(scoreTotal_);
    scorer->LoadTrack(trackFiles != nullptr ? trackFiles[i] : std::string(), halve,
                      deps_.trackLoader ? deps_.trackLoader : TrackLoader(LoadSongTrack));
    players_.push_back(std::move(scorer));
    // A player without pages has nothing to sing and is done at once.
    playerDone_.push_back(players_.back()->GetPages().empty() ? 1 : 0);
    voices_.push_back(VoiceClock());
  }
  if (std::all_of(playerDone_.begin(), playerDone_.end(), [](uint8_t d) { return d != 0; })) {
    finished_ = 1;
  }

  if (mode == ScoringMode::kAlternatingPages && !players_.empty()) {
    const auto& pages = players_[0]->GetPages();
    alternation_.nextSinger = pages.empty() ? -1 : pages[0].microphone - 1;
    UpdateAlternation();
  }
}

void GameScoring::End() {
  FreePlayers();
  finished_ = 1;
}

void GameScoring::Update() {
  const float frameDelta = ReadFrameDelta();
  const float previousClock = clock_;
  ReadClock(frameDelta);
  for (size_t i = 0; i < players_.size(); ++i) ScorePlayer(static_cast<int>(i), previousClock);
}

void GameScoring::ReadClock(float frameDelta) {
  previousVoiceClock_ = voiceClock_;
  voiceClock_ = -1.0f;
  if (video_ != nullptr && video_->IsAvailable()) {
    const double t = video_->GetTime();
    clock_ = (t > 0.0) ? static_cast<float>(t) : 0.0f;  // NaN and -1 become 0
    // The pictures step, and lag the sound after a stall while the decoder
    // catches up; a block placed by a picture shown late would lose its
    // singing: the blocks follow the sound, which runs on evenly.
    const double sound = video_->GetSoundTime();
    if (sound >= 0.0 && sound < kVideoEndedTime) voiceClock_ = static_cast<float>(sound);
  } else {
    // A missing or unplayable video would otherwise hold the song still for
    // good: keep time from the frames instead.
    clock_ += frameDelta;
  }
  if (voiceClock_ < 0.0f) voiceClock_ = clock_;
}

void GameScoring::ScorePlayer(int i, float previousClock) {
  PlayerScorer& scorer = *players_[i];
  PitchSource* source = scorer.GetPitchSource();
  const unsigned blocks = source != nullptr ? source->TakeBlocks() : 0;
  VoiceClock& voice = voices_[i];
  if (blocks > 0) voice.fromBlocks = true;
  if (voice.fromBlocks) {
    ScoreBlocks(i, blocks);
    source->FinishFrame();
    scorer.FinishFramePitch();
    // Pages and notes follow the judged sound, but never lag the song by
    // more than the resync distance (a microphone that stopped giving sound
    // must not hold the song).
    Advance(i, std::min(clock_, std::max(voice.end, clock_ - kVoiceResyncSeconds)));
    return;
  }
  // A pitch a frame (no capture blocks): the frame judges the song time since
  // the frame before, as the music played it (the frame delta is cut at 1/30
  // s, which would cost a slow machine part of every frame), up to the stall
  // limit.
  scorer.FeedPitch(NoteMidiAt(scorer, clock_));
  // A frame on which the clock stood still judges nothing (and breaks no
  // segment).
  const float from = std::max(previousClock, clock_ - kMaxSungTimePerFrame);
  if (clock_ > from) ScoreSpan(i, from, clock_, scorer.GetSungPitch());
  Advance(i, clock_);
}

void GameScoring::ScoreBlocks(int i, unsigned blocks) {
  PlayerScorer& scorer = *players_[i];
  PitchSource& source = *scorer.GetPitchSource();
  VoiceClock& voice = voices_[i];
  float length = 0.0f;
  for (unsigned k = 0; k < blocks; ++k) length += source.GetBlockSeconds(k);
  // The blocks follow the sound judged before them; the newest ends at most
  // now, when it was taken, and its pitch stands for a capture period on.
  const float newest = voiceClock_ + kBlockPitchSeconds;
  float end = voice.placed ? voice.end + length : newest;
  const float room = newest - end;
  // Blocks that filled the microphone's queue are its newest: the oldest sound
  // of the stall went, and the blocks lie back to back up to now, not from
  // the blocks before them (they were judged up to a fifth of a second early).
  const bool queueFilled = length > kQueuedSeconds - 2.0f * kBlockPitchSeconds;
  if (room > kVoiceResyncSeconds || queueFilled) {
    end = newest;
    voice.leastRoom = kNoRoomYet;
    voice.roomSince = voiceClock_;
    voice.roomFrames = 0;
  } else if (blocks > 0) {
    // Sound lost on the way (a capture that overran in a stall) leaves the
    // blocks behind the song for good, where a capture that is only late
    // catches up again: when none of the blocks of a while came nearer the
    // song than this, the sound was lost, and the blocks move up.
    voice.leastRoom = std::min(voice.leastRoom, room);
    ++voice.roomFrames;
    if (voiceClock_ - voice.roomSince >= kVoiceCatchUpWindowSeconds && voice.roomFrames >= kVoiceCatchUpFrames) {
      if (voice.leastRoom > kVoiceLateSeconds) end += voice.leastRoom;
      voice.leastRoom = kNoRoomYet;
      voice.roomSince = voiceClock_;
      voice.roomFrames = 0;
    }
  }
  // More sound than song time in a frame whose song ran on a while: the
  // music's sound played what it held, then ran dry and its clock stood while
  // the microphone heard on. The blocks of the frame's start follow the sound
  // judged before them; the newest, heard while the clock stood, are judged
  // where it stood. Moved back to end at the clock, the voice sung before the
  // stall fell on song time already judged. A surplus in a short frame is
  // sound the capture brought late, its oldest the one to go, as before.
  const bool songStood = voice.placed && !queueFilled && end - newest > kVoiceStoodSeconds &&
                         voiceClock_ - previousVoiceClock_ > kVoiceStoodSeconds;
  if (!songStood) end = std::min(end, newest);
  const float judgedUntil = voice.placed ? voice.end : end - length;
  float at = end - length;
  for (unsigned k = 0; k < blocks; ++k) {
    const float from = std::min(at, newest);
    const float to = std::min(at + source.GetBlockSeconds(k), newest);
    at += source.GetBlockSeconds(k);
    const bool done = playerDone_[i] != 0;
    if (!done) Advance(i, from);
    const int target = done ? 0 : NoteMidiAt(scorer, 0.5f * (from + to));
    source.AnalyseBlock(k, target != 0 ? GetMidiInfo().GetNoteFrequency(static_cast<unsigned>(target)) : kNoTargetHz);
    const float pitch = scorer.TakeBlockPitch();
    // Song time judged already (the blocks were moved back to the clock)
    // earns nothing twice.
    const float judgedFrom = std::max(from, judgedUntil);
    if (!done && to > judgedFrom) ScoreSpan(i, judgedFrom, to, pitch);
  }
  end = std::min(end, newest);
  if (blocks > 0) {
    voice.end = voice.placed ? std::max(voice.end, end) : end;
    voice.placed = true;
  }
}

void GameScoring::Advance(int i, float t) {
  const bool academy = Setup().gameMode == GameMode::kAcademyLesson;
  while (!playerDone_[i]) {
    if (!academy) UpdateMultiplier(*players_[i], t);
    if (!StepPlayer(i, t)) break;
  }
  if (Setup().gameMode == GameMode::kDuetOneMicrophone) UpdateAlternation();
}

float GameScoring::PageEndTime(int i) const {
  const PlayerScorer& scorer = *players_[i];
  const auto& pages = scorer.GetPages();
  const uint32_t pageIndex = scorer.GetPageIndex();
  const SongPage* page = scorer.GetCurrentPage();
  if (page == nullptr || page->notes.empty()) return 0.0f;
  const float lastEnd = page->notes.back().end;
  if (pageIndex + 1 >= pages.size()) {
    // The last page ends when its last note does, so that note is scored.
    return lastEnd;
  }
  // Let the last note ring on for half the pause before the next page, up to
  // a second.
  const float gap = (pages[pageIndex + 1].GetStartTime() - lastEnd) * 0.5f;
  return lastEnd + std::clamp(gap, 0.0f, kMaxPageEndDelay);
}

bool GameScoring::StepPlayer(int i, float t) {
  PlayerScorer& scorer = *players_[i];
  const SongPage* page = scorer.GetCurrentPage();
  if (page == nullptr || page->notes.empty()) {
    // Nothing to sing on this page: move on at once.
    EndPage(i);
    return true;
  }
  const uint32_t last = static_cast<uint32_t>(page->notes.size() - 1);
  uint32_t noteIndex = std::min(scorer.GetNoteIndex(), last);
  bool moved = false;
  // Every note the song passed, however far one step of the clock went.
  while (noteIndex < last && page->notes[noteIndex].end <= t) {
    ++noteIndex;
    moved = true;
  }
  if (moved) scorer.SetNoteIndex(noteIndex);
  if (noteIndex == last && page->notes[last].end <= t && t >= PageEndTime(i)) {
    EndPage(i);
    return true;
  }
  return moved;
}

void GameScoring::ScoreSpan(int i, float from, float to, float pitch) {
  while (from < to && !playerDone_[i]) {
    Advance(i, from);
    const SongPage* page = players_[i]->GetCurrentPage();
    if (page == nullptr) break;
    // A stretch that runs past the page's end is judged on each page.
    const float pageEnd = PageEndTime(i);
    const float cut = (pageEnd > from && pageEnd < to) ? pageEnd : to;
    JudgeOnPage(*players_[i], *page, from, cut, pitch);
    from = cut;
  }
}

void GameScoring::EndPage(int i) {
  PlayerScorer& scorer = *players_[i];
  ScoreAccumulator& accumulator = scorer.GetAccumulator();
  const uint32_t pageIndex = scorer.GetPageIndex();
  const size_t pageCount = scorer.GetPages().size();
  scorer.SetPageCounted(false);
  scorer.SetPageEvaluated(false);
  bool empty = true;
  const float percent = scorer.GetPagePercentage(&empty);
  if (!empty) accumulator.AddPageScore(static_cast<int>(pageIndex), percent);
  if (pageIndex + 1 >= pageCount - 1 || pageCount == 0) {
    // Entering the last page (or leaving it): the bonus is banked and the
    // last page cannot raise the multiplier any more.
    scorer.SetPageEvaluated(true);
    accumulator.BankAndReset();
  }
  if (pageIndex + 1 < pageCount) {
    scorer.SetPageIndex(pageIndex + 1);
    scorer.SetPageMicrophone(static_cast<uint32_t>(scorer.GetPages()[pageIndex + 1].microphone));
  } else {
    playerDone_[i] = 1;
    // The song ends when every player has passed the last page, so a shorter
    // duet part does not cut the other singer off.
    if (std::all_of(playerDone_.begin(), playerDone_.end(), [](uint8_t d) { return d != 0; })) {
      finished_ = 1;
    }
  }
  scorer.SetNoteIndex(0);
}

void GameScoring::UpdateMultiplier(PlayerScorer& scorer, float t) {
  bool empty = true;
  const float percent = scorer.GetPagePercentage(&empty);
  if (empty) return;
  const SongPage* page = scorer.GetCurrentPage();
  const float pageEnd = page->GetEndTime();
  ScoreAccumulator& accumulator = scorer.GetAccumulator();
  const int level = accumulator.GetLevel();
  const float lower = level == 1 ? 0.0f : static_cast<float>(multiplierLevel_[level - 2]);
  const float upper = level == 4 ? static_cast<float>(kTopThreshold) : static_cast<float>(multiplierLevel_[level - 1]);
  if (percent >= upper) {
    if (!scorer.IsPageCounted() && !scorer.IsPageEvaluated()) {
      accumulator.CountPageAtLevel();
      scorer.SetPageCounted(true);
    }
    return;
  }
  if (t <= pageEnd) return;
  if (percent < lower) {
    accumulator.ResetPageCount();
    accumulator.BankAndReset();
    scorer.SetPageEvaluated(true);
  } else {
    accumulator.ResetPageCount();
  }
}

void GameScoring::JudgeOnPage(PlayerScorer& scorer, const SongPage& page, float from, float to, float pitch) {
  HitTracker& tracker = scorer.GetHitTracker();
  const bool autoplay = Setup().autoplay != 0;
  bool judged = false;
  for (const SongNote& note : page.notes) {
    if (note.midi_note == kMarkerNote || note.end <= from || note.start >= to) continue;
    // Only the song time on the note earns: never the gap before it.
    const float start = std::max(from, note.start);
    const float end = std::min(to, note.end);
    const bool hit = IsPitchHit(pitch, note.midi_note, scorer.GetLenienceValue(), autoplay);
    if (hit) scorer.GetAccumulator().AddPoints(end - start);
    const int difficulty = static_cast<int>(Setup().difficulty[scorer.GetPlayerIndex() & 1]);
    const NoteBarRect rect =
        ComputeNoteBarGeometry(deps_.lane, note, page.GetStartTime(), page.GetDuration(), scorer.GetTrack().lowest,
                               scorer.GetTrack().highest, difficulty, scorer.GetLenienceValue());
    tracker.RecordHit(start, end, hit, &note, &rect);
    judged = true;
  }
  if (!judged) tracker.RecordHit(from, to, false, nullptr, nullptr);
}

int GameScoring::NoteMidiAt(const PlayerScorer& scorer, float t) const {
  const auto& pages = scorer.GetPages();
  for (size_t p = scorer.GetPageIndex(); p < pages.size(); ++p) {
    if (pages[p].GetStartTime() > t) break;
    for (const SongNote& note : pages[p].notes) {
      if (t > note.start && t < note.end && note.midi_note != kMarkerNote) return note.midi_note;
    }
  }
  return 0;
}

void GameScoring::UpdateAlternation() {
  if (players_.empty()) return;
  const PlayerScorer& first = *players_[0];
  const auto& pages = first.GetPages();
  const uint32_t current = first.GetPageIndex();
  if (current >= pages.size()) return;
  const SongPage& page = pages[current];
  if (page.microphone != alternation_.nextSinger + 1) return;
  alternation_.runStart = page.GetStartTime();
  for (size_t j = current; j < pages.size(); ++j) {
    if (pages[j].microphone != page.microphone) {
      alternation_.nextRunStart = pages[j].GetStartTime();
      alternation_.nextSinger = pages[j].microphone - 1;
      return;
    }
  }
  alternation_.nextSinger = -1;
  alternation_.nextRunStart = pages.back().GetEndTime();
}

PlayerScorer* GameScoring::GetPlayer(int i) {
  if (i < 0 || i >= static_cast<int>(players_.size())) return nullptr;
  return players_[i].get();
}

const std::vector<SongPage>& GameScoring::GetPlayerPages(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? scorer->GetPages() : kNoPages;
}

uint32_t GameScoring::GetPlayerPageIndex(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? scorer->GetPageIndex() : 0;
}

PitchSource* GameScoring::GetPitchSource(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? scorer->GetPitchSource() : nullptr;
}

float GameScoring::GetLenience(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? scorer->GetLenienceValue() : 0.0f;
}

int GameScoring::GetTotalScore(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? scorer->GetAccumulator().GetTotal() : 0;
}

int GameScoring::GetPendingBonus(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? scorer->GetAccumulator().GetPending() : 0;
}

int GameScoring::GetMultiplierLevel(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? scorer->GetAccumulator().GetLevel() : 1;
}

void GameScoring::GetScoreBreakdown(int i, float out[4]) {
  PlayerScorer* scorer = GetPlayer(i);
  if (scorer == nullptr) {
    for (int k = 0; k < 4; ++k) out[k] = 0.0f;
    return;
  }
  scorer->GetAccumulator().GetParts(out);
}

const SongNote* GameScoring::GetActiveNote(const PlayerScorer& scorer) const {
  const SongPage* page = scorer.GetCurrentPage();
  if (page == nullptr || scorer.GetNoteIndex() >= page->notes.size()) return nullptr;
  const SongNote& note = page->notes[scorer.GetNoteIndex()];
  if (clock_ > note.start && clock_ < note.end && note.midi_note != kMarkerNote) return &note;
  return nullptr;
}

int GameScoring::GetActiveNoteMidi(const PlayerScorer& scorer) const {
  const SongNote* note = GetActiveNote(scorer);
  return note != nullptr ? note->midi_note : 0;
}

int GameScoring::GetPlayerActiveNoteMidi(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  return scorer != nullptr ? GetActiveNoteMidi(*scorer) : 0;
}

float GameScoring::GetDisplayPitch(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  if (scorer == nullptr) return 0.0f;
  if (Setup().autoplay) return static_cast<float>(GetActiveNoteMidi(*scorer));
  return scorer->GetSungPitch();
}

float GameScoring::GetNotePosition(int i) {
  PlayerScorer* scorer = GetPlayer(i);
  if (scorer == nullptr) return 0.0f;
  const float index = static_cast<float>(scorer->GetNoteIndex());
  const SongPage* page = scorer->GetCurrentPage();
  if (page == nullptr || scorer->GetNoteIndex() >= page->notes.size()) return index;
  const SongNote& note = page->notes[scorer->GetNoteIndex()];
  if (clock_ <= note.start) return index;
  if (clock_ >= note.end) return index + 1.0f;
  return index + (clock_ - note.start) / (note.end - note.start);
}

bool GameScoring::IsPageDue(int i, int page) {
  const auto& pages = GetPlayerPages(i);
  if (page < 0 || page >= static_cast<int>(pages.size())) return false;
  return clock_ >= pages[page].GetStartTime() - pageLeadTime_;
}

bool GameScoring::IsNextPageClose(int i, int page) {
  const auto& pages = GetPlayerPages(i);
  if (page < 0 || page + 1 >= static_cast<int>(pages.size())) return false;
  return pages[page + 1].GetStartTime() - pages[page].GetEndTime() < pageLeadTime_;
}

uint32_t GameScoring::GetFirstPlayerMicrophone() {
  PlayerScorer* scorer = GetPlayer(0);
  return scorer != nullptr ? scorer->GetPageMicrophone() : 1;
}

void GameScoring::GetAlternationState(float* start, float* next, int* singer) const {
  if (start != nullptr) *start = alternation_.runStart;
  if (next != nullptr) *next = alternation_.nextRunStart;
  if (singer != nullptr) *singer = alternation_.nextSinger;
}

void GameScoring::GetPageHitSegments(std::vector<HitSegment>& out, int i) {
  PlayerScorer* scorer = GetPlayer(i);
  if (scorer == nullptr) return;
  const SongPage* page = scorer->GetCurrentPage();
  if (page == nullptr) return;
  scorer->GetHitTracker().CollectSegments(out, page->GetStartTime(), page->GetEndTime());
}

int GameScoring::GetMultiplierThreshold(int level) const {
  if (level < 2 || level > 4) return 0;
  return multiplierLevel_[level - 2];
}
