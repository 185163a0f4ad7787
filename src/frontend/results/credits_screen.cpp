/*
 * Builds the credit roll as a list of heading-and-lines groups and scrolls them up through a fixed
 * vertical band, drawing each text with a shadow and an alpha that eases in and out near the
 * band's edges. BuildAllCreditGroups fills the list once, at construction, from the role tables,
 * localised strings and generated names. OnEnterBegin attaches the shared skin's fonts, and
 * LayoutGroups stacks the groups down from kStartY and sets the roll's total length and remaining
 * distance. Each frame HandleInput turns pad input into speed_ through SpeedFor, UpdateActive
 * moves every group by it, and Render draws the groups before the screen's scene. The roll lays
 * itself out again once it has run its length, and manual scrolling hands back to the automatic
 * roll after kIdleLimit seconds without input.
 */
#include "frontend/results/credits_screen.h"

#include <cmath>
#include <cstdio>

#include "app/easing.h"
#include "app/pad.h"
#include "data/font_layout.h"
#include "data/strings.h"
#include "render/renderer2d.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// Distance from a group's heading top to its first line's top; with kLineHeight 50, line i sits at
// y + 60 + 50 * i.
constexpr float kHeadingToFirstLine = 60.0f;  // layout units
constexpr float kShadowOffset = 2.0f;
constexpr float kShadowBoxWidth = 1710.0f;
constexpr float kTextBoxWidth = kLayoutWidth;
constexpr float kTextBoxHeight = 500.0f;
constexpr float kStickCurve = 2.0408163f;  // 1 / (1 - 0.3)^2: a full push gives the full manual speed
constexpr const char* kHeadingFont = "fonts/text.fnt";
constexpr const char* kLineFont = "fonts/title.fnt";

// The credit table: each role's heading key with its names. The names are
// those of the studio's own roll.
struct Role {
  // Localised through Localised(), so a key the string table lacks is shown as written.
  const char* key;
  // Zero gives a heading-only group, which is how each team or company heading is entered at the
  // top of its table.
  int names;  // how many names the role lists
};

constexpr const char* kFirstNames[] = {"Mira",  "Tomas", "Anouk", "Lev",  "Ines", "Oskar", "Vera",  "Jonas", "Lina",
                                       "Pavel", "Edda",  "Milan", "Runa", "Teo",  "Alma",  "Sorin", "Katja"};
constexpr const char* kLastNames[] = {"Kovel",  "Arden",  "Sallis",  "Brek",    "Marlow", "Denning", "Ostrova",
                                      "Halden", "Virtan", "Quist",   "Lemaire", "Pardo",  "Ruskin",  "Tamsel",
                                      "Ferro",  "Vodnik", "Castell", "Nyberg",  "Ilves"};
// These counts are the moduli NameSource cycles the two name lists by.
constexpr int kFirstCount = static_cast<int>(std::size(kFirstNames));
constexpr int kLastCount = static_cast<int>(std::size(kLastNames));

// Names for the roll, each different from every other.
class NameSource {
 public:
  // Pairs first name next_ mod 17 with last name 7 * next_ mod 19, so next_ 0, 1, 3 give
  // first[0]+last[0], first[1]+last[7], first[3]+last[2]. Because 17 and 19 share no factor, a
  // pair only repeats after 323 takes, and the whole roll takes 91.
  std::vector<std::string> Take(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i, ++next_)
      names.push_back(std::string(kFirstNames[next_ % kFirstCount]) + " " + kLastNames[(next_ * 7) % kLastCount]);
    return names;
  }

 private:
  // Kept across Take calls, so one source shared by every role never hands out the same running
  // index twice.
  int next_ = 0;
};

// Each table is added in order by BuildAllCreditGroups, one group per entry and in the same order
// on screen.
constexpr Role kDevelopment[] = {
    {"CREDITS_JYN_TEAM_DEVELOPMENT", 0},
    {"CREDITS_JYN_EXEC_PRODUCER", 1},
    {"CREDITS_JYN_PRODUCER", 1},
    {"CREDITS_JYN_ASSISTANT_PRODUCER", 1},
    {"CREDITS_JYN_LEAD_PROGRAMMERS", 2},
    {"CREDITS_JYN_LEAD_ARTIST", 1},
    {"CREDITS_JYN_LEAD_DESIGNER", 1},
    {"CREDITS_JYN_LEAD_TRANSCRIBER", 1},
    {"CREDITS_JYN_LEAD_AUDIO_ENGINEER", 1},
    {"CREDITS_JYN_LEAD_VIDEO_EDITOR", 1},
    {"CREDITS_JYN_PLATFORM_LEADS", 2},
    {"CREDITS_JYN_PROGRAMMERS", 4},
    {"CREDITS_JYN_ARTISTS", 3},
    {"CREDITS_JYN_TRANSCRIBERS", 3},
    {"CREDITS_JYN_AUDIO_ENGINEER", 1},
    {"CREDITS_JYN_VIDEO_EDITORS", 2},
    {"CREDITS_JYN_QA", 3},
};
constexpr Role kProduction[] = {
    {"CREDITS_JYN_TEAM_PRODUCTION", 0}, {"CREDITS_JYN_STUDIO_HEAD", 1},        {"CREDITS_JYN_ART_DIRECTOR", 1},
    {"CREDITS_JYN_AUDIO_DIRECTOR", 1},  {"CREDITS_JYN_TECHNICAL_DIRECTOR", 1}, {"CREDITS_JYN_OMD", 1},
    {"CREDITS_JYN_RD_DIRECTOR", 1},     {"CREDITS_JYN_CREATIVE_DIRECTOR", 1},  {"CREDITS_JYN_QA_MANAGER", 1},
    {"CREDITS_JYN_IT_SUPPORT", 1},
};
constexpr Role kParentCompany[] = {
    {"CREDITS_VUMO_LTD", 0},       {"CREDITS_VUMO_EXEC_MANAGMENT", 2}, {"CREDITS_VUMO_CORP_PROD_ASSIST", 1},
    {"CREDITS_VUMO_MARKETING", 1}, {"CREDITS_VUMO_SPECIAL_THANKS", 2},
};
constexpr Role kPublisher[] = {
    {"CREDITS_BRISEL_INTERACTIVE", 0},
    {"CREDITS_BRISEL_SP", 1},
    {"CREDITS_BRISEL_SPGD", 1},
    {"CREDITS_BRISEL_ART", 1},
    {"CREDITS_BRISEL_GLOBAL_BRAND", 1},
    {"CREDITS_BRISEL_PROGRAMMER", 1},
    {"CREDITS_BRISEL_SOFTWARE_ENGIN", 1},
    {"CREDITS_BRISEL_LEAD_PROGRAMMER", 1},
    {"CREDITS_BRISEL_DIRECTOR_BRAND", 1},
    {"CREDITS_BRISEL_DIR_PRO_OPE", 1},
    {"CREDITS_BRISEL_LOC_MAN", 1},
    {"CREDITS_BRISEL_LOC_PRO", 1},
    {"CREDITS_BRISEL_INT_PRO", 1},
    {"CREDITS_BRISEL_SENIOR_MANAGER_PR", 1},
    {"CREDITS_BRISEL_ASSOC_MANAGER_PR", 1},
    {"CREDITS_BRISEL_SR_MANAGER_CS", 1},
    {"CREDITS_BRISEL_ASSOC_TRAFFIC_MANAGER", 1},
    {"CREDITS_BRISEL_DIR_CRE_SERVICES", 1},
};
// This table has no heading-only entry, so its roles follow the publisher's list directly.
constexpr Role kQualityAssurance[] = {
    {"CREDITS_BRISEL_MAN_FIRSTPARTY_REL", 1},
    {"CREDITS_BRISEL_FIRSTPARTY_REL_ASSOC", 1},
    {"CREDITS_PC_QA_PL_US", 1},
    {"CREDITS_BRISEL_QA_SEN_TESTERS", 2},
    {"CREDITS_BRISEL_QA_TESTERS", 4},
    {"CREDITS_BRISEL_QA_CERT_SUPER", 1},
    {"CREDITS_BRISEL_QA_CERT_LEAD", 1},
    {"CREDITS_PC_QA_SPL_EU", 1},
    {"CREDITS_PC_QA_PL_EU", 1},
    {"CREDITS_BRISEL_QA_SUPER", 1},
    {"CREDITS_BRISEL_PROJECT_QA", 1},
    {"CREDITS_BRISEL_DIR_QA", 1},
    {"CREDITS_PC_QA_MC", 2},
};
constexpr Role kVoices[] = {
    {"CREDITS_SD_VOBM", 1}, {"CREDITS_SD_VOC", 1}, {"CREDITS_SD_RE", 1},
    {"CREDITS_SD_VOE", 1},  {"CREDITS_SD_AM", 1},  {"CREDITS_SD_PA", 1},
};

// The localisation and video partners (their own names head their groups).
constexpr const char* kLocalisationPartner = "Studio Dubrava";
constexpr const char* kVideoPartner = "Kadr Video";

// What the game is built with, and under which licence each comes.
constexpr const char* kLibraries[] = {
    "SDL2: zlib",     "libepoxy: MIT",  "FFmpeg: LGPL 2.1+",        "libpng: libpng",     "Lua 5.1: MIT",
    "tinyxml2: zlib", "FFTW 3: GPL 2+", "stb: MIT / public domain", "Inter: SIL OFL 1.1",
};

// Empty keys return empty text, which Draw then skips, so heading-less groups show no heading. An
// unknown key, or an id without text, falls back to the key itself.
std::string Localised(const std::string& key) {
  if (key.empty()) return {};
  const uint32_t id = GetStringId(key);
  if (id == kNoStringId) return key;
  const char* text = GetString(id);
  return text ? text : key;
}

// Null when there is no shared scene, no such font, or a font not yet built; the groups then draw
// with the default text style.
Font* SharedFont(const SkinService& skins, const char* name) {
  glScene::Scene* shared = skins.GetSharedSkinScene();
  glScene::Font* font = shared ? shared->FindComponentAs<glScene::Font>(name) : nullptr;
  return font && font->IsBuilt() ? font->GetChain() : nullptr;
}

}  // namespace

// --- A group ------------------------------------------------------------------

void CreditGroupHeadingText::AddLine(std::string line) {
  // Each line adds kLineHeight to height_, which Draw uses to cull the group once it is wholly
  // outside the band.
  lines_.push_back(std::move(line));
  height_ += kLineHeight;
}

// Within 240..660 the alpha is full (255 * fade); in 660..kBandBottom it eases on (kBandBottom -
// y) * 0.01, which runs from 0 at the bottom edge to 1 at 660; in kBandTop..240 it eases on (340 -
// y) * 0.01. Outside the band it stays 0. The fade is applied after the floor, and the cast
// truncates again, so y 400 with fade 0.5 gives 127.
int CreditGroupHeadingText::AlphaAt(float y, float fade) {
  float level = 0.0f;
  if (y > kBandTop && y < 240.0f)
    level = std::floor(SinEase((340.0f - y) * 0.01f) * 255.0f) * fade;
  else if (y > 660.0f && y < kBandBottom)
    level = std::floor(HermitEase((kBandBottom - y) * 0.01f) * 255.0f) * fade;
  else if (y >= 240.0f && y <= 660.0f)
    level = std::floor(255.0f * fade);
  return static_cast<int>(level);
}

void CreditGroupHeadingText::DrawText(const std::string& text, float top, float size, Font* font, float fade) const {
  const int alpha = AlphaAt(top, fade);
  // An alpha of 0 or less, and empty text such as a missing heading or an empty multi-line entry,
  // draws nothing.
  if (alpha <= 0 || text.empty()) return;
  TextStyle style = font ? TextStyle(font, size) : TextStyle();
  style.size = size;
  // The shadow goes first, offset down by kShadowOffset, so the white text that follows lands on
  // top of it.
  style.colour = static_cast<uint32_t>(alpha) & 0xFFu;  // black shadow
  DrawTextString(x, top + kShadowOffset, 0, kShadowBoxWidth, kTextBoxHeight, text.c_str(), style, kTextCentreX);
  // The top three bytes set to FF give white; the last byte carries the same alpha as the shadow.
  style.colour = 0xFFFFFF00u | (static_cast<uint32_t>(alpha) & 0xFFu);
  DrawTextString(x, top, 0, kTextBoxWidth, kTextBoxHeight, text.c_str(), style, kTextCentreX);
}

void CreditGroupHeadingText::Draw(float fade) {
  // Culled when its top is below the band or its bottom (y + height_) is above it. A two-line
  // group at y 300 is 160 high and draws its heading at 300 and its lines at 360 and 410.
  if (y > kBandBottom || y + height_ < kBandTop) return;
  DrawText(heading_, y, kHeadingSize, headingFont_, fade);
  for (size_t i = 0; i < lines_.size(); ++i)
    DrawText(lines_[i], y + kHeadingToFirstLine + kLineHeight * static_cast<float>(i), kLineSize, lineFont_, fade);
}

// --- The screen ---------------------------------------------------------------

CreditsScreen::CreditsScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/credits.lua", std::move(world)) {
  // No fade-in; leaving fades over kFadeOutSeconds, which Render passes to the groups as their
  // fade.
  SetFadeDurations(0.0f, kFadeOutSeconds);
  // Built once here; fonts and positions are only set on entry, so the groups exist before any
  // skin is loaded.
  BuildAllCreditGroups();
}

CreditsScreen::~CreditsScreen() = default;

// The heading is localised here, once; the lines are used as given.
void CreditsScreen::AddCreditGroup(const std::string& key, const std::vector<std::string>& lines) {
  auto group = std::make_unique<CreditGroupHeadingText>();
  group->SetHeading(Localised(key));
  for (const std::string& line : lines) group->AddLine(line);
  // These running positions are overwritten by LayoutGroups on every entry, which places the
  // groups from kStartY.
  group->x = layoutX_;
  group->y = layoutY_;
  group->z = layoutZ_;
  // The same advance as LayoutGroups uses: 125 + 50 per line, so three lines advance by 275.
  layoutY_ += kGroupGap + CreditGroupHeadingText::kLineHeight * static_cast<float>(lines.size());
  groups_.push_back(std::move(group));
}

void CreditsScreen::AddMultiLineCreditGroup(const std::string& key, int lineCount) {
  std::vector<std::string> lines;
  for (int i = 1; i <= lineCount; ++i) {
    char lineKey[160];
    // Keys read key_Line1 up to key_LineN; snprintf cuts anything past 159 characters.
    std::snprintf(lineKey, sizeof(lineKey), "%s_Line%d", key.c_str(), i);
    const uint32_t id = GetStringId(lineKey);
    const char* text = id == kNoStringId ? nullptr : GetString(id);
    // A missing string still takes a line and its height; it draws as nothing.
    lines.push_back(text ? text : "");
  }
  AddCreditGroup("", lines);
}

void CreditsScreen::BuildAllCreditGroups() {
  // Clearing first means rebuilding replaces the list instead of appending a second roll.
  ClearCreditGroups();
  // One source for the whole build, so no generated name repeats anywhere in the roll.
  NameSource names;
  auto roles = [&](const Role* list, size_t count) {
    for (size_t i = 0; i < count; ++i) AddCreditGroup(list[i].key, names.Take(list[i].names));
  };
  // This game first: what it is and under which licence it comes.
  AddCreditGroup("CREDITS_LYRVAN", {Localised("CREDITS_LICENCE")});
  // 1, 2: the developer's teams; 3: its parent company; 4, 5: the publisher.
  roles(kDevelopment, std::size(kDevelopment));
  roles(kProduction, std::size(kProduction));
  roles(kParentCompany, std::size(kParentCompany));
  roles(kPublisher, std::size(kPublisher));
  roles(kQualityAssurance, std::size(kQualityAssurance));
  // 6: localisation and voice recording.
  AddCreditGroup("", {kLocalisationPartner});
  roles(kVoices, std::size(kVoices));
  AddCreditGroup("", {Localised("CREDITS_RULIN")});
  AddCreditGroup("CREDITS_SD_VTVO", names.Take(2));
  AddCreditGroup("CREDITS_Russian_Voice", names.Take(3));
  // 7: video production.
  AddCreditGroup("", {kVideoPartner});
  AddCreditGroup("CREDITS_JYN_VIDEO_EDITORS", names.Take(2));
  // Groups with no lines advance only kGroupGap.
  AddCreditGroup("CREDITS_BRISEL_EVERYONE_THANKS", {});
  AddCreditGroup("", {kVideoPartner});
  // 8: music.
  AddCreditGroup("CREDITS_MUSIC", {});
  AddMultiLineCreditGroup("CREDITS_SONGS", 1);
  AddCreditGroup("CREDITS_RIGHTS", {});
  // 9: technology and publisher notices, then the libraries with their licences.
  AddMultiLineCreditGroup("CREDITS_BINK", 2);
  AddMultiLineCreditGroup("CREDITS_FMOD", 2);
  AddMultiLineCreditGroup("CREDITS_PUB", 3);
  AddCreditGroup("CREDITS_LIBRARIES", std::vector<std::string>(std::begin(kLibraries), std::end(kLibraries)));
}

void CreditsScreen::ClearCreditGroups() {
  groups_.clear();
  // Resets the running positions AddCreditGroup reads, so the next build starts again at 0.
  layoutX_ = layoutY_ = layoutZ_ = 0.0f;
}

void CreditsScreen::LayoutGroups() {
  // The first group starts just below kBandBottom (780 against 760), so the roll enters from
  // below, invisible until it crosses the band.
  float y = kStartY;
  total_ = 0.0f;
  for (auto& group : groups_) {
    group->x = 0.0f;
    group->y = y;
    group->z = 0.0f;
    const float advance =
        kGroupGap + CreditGroupHeadingText::kLineHeight * static_cast<float>(group->GetLines().size());
    y += advance;
    total_ += advance;
  }
  // The tail lets the last group travel on past the band before the roll restarts. One two-line
  // group gives 225 + 620 = 845, about 10.6 s at kRollSpeed.
  total_ += kTailLength;
  // Scroll counts this down by the distance moved; it starts full on every layout.
  remaining_ = total_;
}

void CreditsScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  // Starting above kIdleLimit keeps the idle counter in Scroll stopped until some manual input
  // resets it.
  idle_ = 10.0f;
  manual_ = false;
  // Stays 0 until the first HandleInput, so the roll holds still for the first update after entry.
  speed_ = 0.0f;
  // The fonts come with the shared skin, which may have been loaded after construction.
  Font* heading = SharedFont(Skinning(), kHeadingFont);
  Font* lines = SharedFont(Skinning(), kLineFont);
  for (auto& group : groups_) group->SetFonts(heading, lines);
  // Laid out after the fonts are set; each entry restarts the roll from the bottom.
  LayoutGroups();
}

float CreditsScreen::SpeedFor(const CreditsInput& input) {
  // Five times kRollSpeed, 400 units per second, for Up or Down.
  const float manualSpeed = kManualFactor * kRollSpeed;
  float speed = speed_;
  // The wheel only counts when neither Up nor Down is active. With no input at all the roll stops
  // while manual_ is set and runs at kRollSpeed otherwise.
  if (!input.up && !input.down) {
    if (input.wheel == 0) {
      speed = manual_ ? 0.0f : kRollSpeed;
    } else {
      manual_ = true;
      idle_ = 0.0f;
      speed = input.wheel > 0 ? kWheelSpeed : -kWheelSpeed;
    }
  }
  // Down scrolls forward: at manualSpeed until the stick passes the dead zone, then at manualSpeed
  // times the squared excess times kStickCurve.
  if (input.down) {
    manual_ = true;
    idle_ = 0.0f;
    const float a = input.axis;
    speed = a <= kStickDeadZone ? manualSpeed
                                : std::fabs(manualSpeed * (a - kStickDeadZone) * (a - kStickDeadZone) * kStickCurve);
  }
  // Checked after Down, so with both pressed Up wins and the speed is negative, mirrored on the
  // stick's negative side.
  if (input.up) {
    manual_ = true;
    idle_ = 0.0f;
    const float a = input.axis;
    speed =
        a < -kStickDeadZone ? -(manualSpeed * (a + kStickDeadZone) * (a + kStickDeadZone) * kStickCurve) : -manualSpeed;
  }
  // The chosen speed persists in speed_ for Scroll until the next call.
  speed_ = speed;
  return speed;
}

void CreditsScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  if (pad->IsPressed(PadButton::Back)) {
    // Leaving returns at once, so the speed is not updated on that frame.
    GoBack();
    return;
  }
  CreditsInput input;
  input.up = pad->IsPressed(PadButton::Up) || pad->IsHeld(PadButton::Up);
  input.down = pad->IsPressed(PadButton::Down) || pad->IsHeld(PadButton::Down);
  input.wheel = WheelStepTowardsUser(pad->GetMouseWheelDelta());
  input.axis = pad->GetStickAxis(0, 1);
  // The returned speed is not needed here; SpeedFor has already stored it.
  SpeedFor(input);
}

void CreditsScreen::Scroll(float dt) {
  for (auto& group : groups_) group->Scroll(dt, speed_);
  // A positive speed moves the groups up and shrinks remaining_; a negative one grows it.
  remaining_ -= speed_ * dt;
  if (remaining_ < 0.0f) {
    // The last group has gone past the tail, so the roll begins again at kStartY.
    LayoutGroups();  // the last group has passed: again from the bottom
  } else if (remaining_ > total_) {
    // Scrolled back past the start: on to the roll's end.
    LayoutGroups();
    // Shifting by total_ puts every group where it would stand with the whole length scrolled, so
    // scrolling backward wraps to the roll's end.
    for (auto& group : groups_) group->y -= total_;
    remaining_ = 0.0f;
  }
  // The counter runs only while manual and below the limit; crossing it clears manual_, and
  // SpeedFor then returns kRollSpeed again.
  if (manual_ && idle_ <= kIdleLimit) {
    idle_ += dt;
    if (idle_ > kIdleLimit) manual_ = false;
  }
}

// Input is taken separately in HandleInput; this only moves the roll by the speed it last set.
void CreditsScreen::UpdateActive(float dt) { Scroll(dt); }

void CreditsScreen::Render() {
  // Only while exiting: HermitEase of 1 minus the fade alpha over 255 goes from full opacity to
  // none as the screen fades out.
  const float fade = GetState() == ScreenState::Exiting ? HermitEase(1.0f - GetFadeAlpha() / 255.0f) : 1.0f;
  // The groups are drawn before Screen::Render, so the scene is laid over them.
  for (auto& group : groups_) group->Draw(fade);
  Screen::Render();
}

}  // namespace Frontend
