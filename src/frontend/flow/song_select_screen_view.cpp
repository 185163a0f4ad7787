/*
 * The song select screen's view: it finds the scene's nodes by name, sets their texts, visibility,
 * colours and positions from a SongSelectMenu and the front song, breathes the focused highlight,
 * and draws the wheel's covers, the preview video and the front song's title. Node pointers are
 * cached per visit: BeginVisit clears the cache and the set of missing names, and EndVisit drops
 * the cache and the screen. The Refresh and Pulse calls only touch scene nodes. DrawWheel and
 * DrawPreview draw straight to the renderer between BeginWheelView and EndWheelView, which must
 * always be paired.
 */
#include "frontend/flow/song_select_screen_view.h"

#include <algorithm>
#include <cstdio>

#include "app/easing.h"
#include "content/content_database.h"
#include "frontend/flow/preview_video_source.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_select_menu.h"
#include "frontend/generic_menu.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace N = SongSelectNode;

namespace {

constexpr const char* kTextFont = "fonts/text.fnt";
constexpr const char* kTitleFont = "fonts/title.fnt";
constexpr const char* kUnavailableKey = "SONGSELECT_Unavailable";
constexpr const char* kMic2Base = "mic2_base";  // the second microphone's dim icon

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDisabledColour = 0x8A8AA0FFu;  // the palette's muted grey

// Each row's label when its song part has no name of its own to show.
constexpr int kDefaultPartLabel[kSongPartCount] = {375, 245, 246};

// The skin's texture of that name (the frontend skin first, then the shared one).
TextureHandle* SkinTexture(const Screen* screen, const char* name) {
  // A null screen finds no texture, so a placeholder cover is then drawn without the frame
  // outline.
  if (!screen) return nullptr;
  const SkinService& skins = screen->Skinning();
  // The frontend skin is searched before the shared one, so its texture of a given name wins; a
  // missing skin scene is skipped.
  for (glScene::Scene* skin : {skins.GetFrontendSkinScene(), skins.GetSharedSkinScene()}) {
    if (!skin) continue;
    // A texture component with no handle yet does not end the search; the next skin is tried.
    if (auto* texture = skin->FindComponentAs<glScene::Texture>(name))
      if (texture->GetHandle()) return texture->GetHandle();
  }
  return nullptr;
}

uint32_t WithAlpha(uint32_t colour, int alpha) {
  // Keeps the upper three bytes and puts the clamped alpha in the low byte; e.g. kWhite with 128
  // gives 0xFFFFFF80, and 300 is clamped to 255.
  return (colour & 0xFFFFFF00u) | static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

bool CanStart(const SongSelectMenu& menu, const Song* front) {
  // No front song means nothing can start.
  return front && SongHasChosenParts(menu.GetMode(), *front, menu.GetChoices());
}

// The wheel's perspective view: its part of the back buffer, its projection,
// and identity view and world matrices; undone by EndWheelView.
void BeginWheelView(const SongBarrel& wheel) {
  // The viewport is worked out from the current screen size on each call.
  const SongBarrelViewport viewport =
      SongBarrel::GetViewport(static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
  SetViewport(static_cast<int>(viewport.x), static_cast<int>(viewport.y), static_cast<int>(viewport.width),
              static_cast<int>(viewport.height));
  SetMatrixMode(kMatrixProjection);
  // The projection is replaced, not pushed; EndWheelView rebuilds it with SetScreenProjection
  // instead of popping it.
  SetPerspective(SongBarrel::kFieldOfView, wheel.GetAspect(), SongBarrel::kNearPlane, SongBarrel::kFarPlane);
  SetMatrixMode(kMatrixView);
  // View and world are pushed here and popped by EndWheelView, so every BeginWheelView needs its
  // EndWheelView.
  PushMatrix();
  LoadIdentityMatrix();
  SetMatrixMode(kMatrixWorld);
  PushMatrix();
  LoadIdentityMatrix();
  ApplyTransforms();
  SetBlendMode(kBlendAlpha);
}

// One quad of the wheel's view, centred at (0, y, z), tilted about x and
// turned to face the viewer the right way up.
void DrawWheelQuad(const TextureHandle* texture, float y, float z, float tiltX, float width, float height) {
  SetMatrixMode(kMatrixWorld);
  // The world matrix is reloaded for each quad, so one quad's translation and tilt never carry
  // into the next.
  LoadIdentityMatrix();
  TranslateMatrix(0.0f, y, z);
  RotateMatrixX(tiltX);
  RotateMatrixY(180.0f);
  RotateMatrixZ(180.0f);
  ApplyTransforms();
  // Without a texture the white texture is bound, so the quad shows the draw colour alone; the
  // placeholder card relies on this.
  BindTexture(texture ? texture : GetWhiteTexture());
  DrawQuadCentred(0.0f, 0.0f, 0.0f, width, height);
}

void EndWheelView() {
  // Pops in the reverse order of BeginWheelView's pushes: world, then view.
  SetMatrixMode(kMatrixWorld);
  PopMatrix();
  SetMatrixMode(kMatrixView);
  PopMatrix();
  SetMatrixMode(kMatrixWorld);
  ApplyTransforms();
  // Back to the full-screen viewport and 2D projection, and white, so later 2D drawing is not
  // faded by the last cover's alpha.
  SetViewport(0, 0, static_cast<int>(GetScreenWidth()), static_cast<int>(GetScreenHeight()));
  SetScreenProjection(IsWideScreen());
  SetDrawColour(kWhite);
}

}  // namespace

SongSelectNode::NumberedName SongSelectNode::Numbered(const char* format, int n) {
  NumberedName name;
  // snprintf cuts a result longer than the buffer short and still ends it with a terminator.
  std::snprintf(name.text, sizeof(name.text), format, n);
  return name;
}

float SongSelectDrawAlpha(ScreenState state, float fade) {
  // Fade is clamped to 0..1 before easing; any state other than entering or exiting draws fully
  // opaque, whatever fade holds.
  const float t = std::clamp(fade, 0.0f, 1.0f);
  switch (state) {
    case ScreenState::Entering:
      return SinEase(t);
    case ScreenState::Exiting:
      return HermitEase(t);
    default:
      return 1.0f;
  }
}

SongSelectScreenView::SongSelectScreenView(std::string screenName, ScreenScene* scene)
    : screenName_(std::move(screenName)), scene_(scene) {}

// --- The visit -----------------------------------------------------------------------

void SongSelectScreenView::BeginVisit(const Screen* screen, const SongSelectMode& row) {
  screen_ = screen;
  // Clearing the cache and the missing set makes this visit search its own scene and report each
  // missing node once.
  nodes_.clear();
  missing_.clear();
  titleLine_.clear();  // the catalogue or the language may have changed
  pulse_ = kPulseTop;
  pulseFalling_ = true;
  // Without a screen the title's key itself is shown.
  SetText(N::kTitle, screen ? screen->TextByKey(row.titleKey) : row.titleKey);
  // The second singer's nodes are hidden here and never shown again by this view, which is why
  // RefreshView touches the P2 bars only in two-singer modes.
  if (row.singers == 1) {
    for (const char* name : {N::kLeftBarP2, N::kRightBarP2, N::kPartMarkerP2, N::kPartMarkerBoth, N::kPartHighlightP2,
                             N::kDifficultyMarkerP2, N::kDifficultyMarkerBoth, N::kDifficultyHighlightP2, N::kMic2On,
                             N::kMic2Off, kMic2Base})
      SetVisible(name, false);
  }
  // The gig group is hidden outside the gig modes.
  if (!row.gig) SetVisible(N::kGigGroup, false);
  // The frame texture is looked up once per visit and kept until EndVisit.
  frameTexture_ = SkinTexture(screen, kPreviewFrameTexture);
}

void SongSelectScreenView::EndVisit() {
  // No cached node outlives the visit; with screen_ null, StringById falls back to plain numbers.
  nodes_.clear();
  frameTexture_ = nullptr;
  screen_ = nullptr;
}

// --- The scene's nodes -----------------------------------------------------------------

glScene::Node* SongSelectScreenView::Find(std::string_view name) {
  auto found = nodes_.find(name);
  // A cached null counts as found, so a missing node is searched for only once per visit.
  if (found != nodes_.end()) return found->second;
  glScene::Scene* scene = scene_ ? scene_->GetScene() : nullptr;
  // Nothing is cached here, so a lookup made after the scene exists still searches it.
  if (!scene) return nullptr;  // between visits: nothing to find, nothing to report
  const std::string key(name);
  glScene::Node* node = scene->FindComponentAs<glScene::Node>(key);
  // insert's second is false for a name already reported, so each missing name prints once per
  // visit.
  if (!node && missing_.insert(key).second)
    std::printf("Song select %s: the scene has no node %s\n", screenName_.c_str(), key.c_str());
  // Null is cached too.
  nodes_.emplace(key, node);
  return node;
}

void SongSelectScreenView::SetVisible(std::string_view name, bool visible) {
  if (glScene::Node* node = Find(name)) node->SetVisible(visible);
}

void SongSelectScreenView::SetAlpha(std::string_view name, int alpha) {
  if (glScene::Node* node = Find(name))
    node->SetColorChannel(glScene::kChannelAlpha, static_cast<float>(alpha) / 255.0f);
}

void SongSelectScreenView::SetText(std::string_view name, const std::string& text) {
  // Only a text node takes the text; a node of another kind with that name is left alone.
  if (auto* node = dynamic_cast<glScene::Text*>(Find(name))) node->SetText(text);
}

std::string SongSelectScreenView::StringById(int id) const {
  // Without a screen the id's number is shown.
  return screen_ ? screen_->TextById(id) : std::to_string(id);
}

// --- What the scene shows -------------------------------------------------------------

void SongSelectScreenView::RefreshView(const SongSelectMenu& menu, const Song* front) {
  RefreshInfoBar(menu);
  RefreshPartTexts(menu, front);
  RefreshMarkers(menu, front);
  RefreshStartButton(menu, front);
  const SongSelectView view = menu.GetView();
  const int singer = menu.GetPosition().singer;
  const bool two = menu.GetModeRow().singers == 2;
  // The bars show which column is being edited: the left one for parts, the right one for
  // difficulty, and only for the singer at the menu's position.
  SetVisible(N::kLeftBarP1, view == SongSelectView::kPartColumn && singer == 0);
  SetVisible(N::kRightBarP1, view == SongSelectView::kDifficultyColumn && singer == 0);
  if (two) {
    SetVisible(N::kLeftBarP2, view == SongSelectView::kPartColumn && singer == 1);
    SetVisible(N::kRightBarP2, view == SongSelectView::kDifficultyColumn && singer == 1);
  }
}

void SongSelectScreenView::RefreshInfoBar(const SongSelectMenu& menu) {
  std::string text;
  // Each id is followed by a space, so the text ends in one; an empty info bar gives empty text.
  for (int id : menu.GetInfoBar()) {
    text += StringById(id);
    text += ' ';
  }
  SetText(N::kInfoBar, text);
}

void SongSelectScreenView::RefreshPartTexts(const SongSelectMenu& menu, const Song* front) {
  // Without a scene nothing is set, not even the cached texts.
  if (!scene_ || !scene_->GetScene()) return;
  const PartLayout layout = menu.GetModeRow().layout;
  // Rows the layout does not offer get an empty label and a hidden button.
  const std::vector<int> offered = PartColumn(layout);
  for (int part = 0; part < kSongPartCount; ++part) {
    const bool used = std::find(offered.begin(), offered.end(), part) != offered.end();
    const SongData* data = front ? front->parts[part] : nullptr;
    std::string label;
    if (used) {
      // The label comes from the part's own name, else from the row's default; where
      // PartLabelString gives 0, the part's name is shown as it is.
      const int id = data ? PartLabelString(data->name) : kDefaultPartLabel[part];
      label = id != 0 ? StringById(id) : data->name;
    }
    // Node names count rows from 1, so part 0 uses the number 1.
    const N::NumberedName textName = N::Numbered(N::kPartTextFormat, part + 1);
    SetText(textName, label);
    // A part the song lacks is shown, greyed, and cannot be sung.
    const uint32_t colour = used && !data ? kDisabledColour : kWhite;
    // The text and its button always share a colour.
    if (glScene::Node* text = Find(textName)) text->SetColor(colour);
    if (glScene::Node* button = Find(N::Numbered(N::kPartButtonFormat, part + 1))) {
      button->SetVisible(used);
      button->SetColor(colour);
    }
  }
}

void SongSelectScreenView::RefreshMarkers(const SongSelectMenu& menu, const Song* front) {
  const SongSelectKind mode = menu.GetMode();
  const bool two = menu.GetModeRow().singers == 2;
  const bool shared = two;  // the one-singer modes never share a row
  const SongSelectChoices& choices = menu.GetChoices();
  // Difficulties are turned into ints so both columns read their rows through the same indices
  // pointer.
  const int difficultyRows[2] = {static_cast<int>(choices.difficulty[0]), static_cast<int>(choices.difficulty[1])};
  struct Column {
    const int* indices;
    const char* solo;
    const char* multi;
    const char* second;
    const char* both;
    bool parts;
  } columns[2] = {
      {choices.part, N::kPartMarkerP1Solo, N::kPartMarkerP1Multi, N::kPartMarkerP2, N::kPartMarkerBoth, true},
      {difficultyRows, N::kDifficultyMarkerP1Solo, N::kDifficultyMarkerP1Multi, N::kDifficultyMarkerP2,
       N::kDifficultyMarkerBoth, false},
  };
  // Only y changes; the node keeps the x the scene gave it.
  auto place = [this](const char* name, float y, bool visible, uint32_t colour) {
    glScene::Node* node = Find(name);
    if (!node) return;
    node->SetVisible(visible);
    node->SetPosition(node->GetPosition().x, y);
    node->SetColor(colour);
  };
  for (const Column& column : columns) {
    // PlaceChoiceMarkers gives each singer's marker y and visibility, and those of the marker
    // shown when both singers share a row.
    const ChoiceMarkers markers = PlaceChoiceMarkers(mode, column.indices);
    auto colourOf = [&](int index) {
      // Only the part column greys a marker, for a chosen part the front song lacks; difficulty
      // markers and out-of-range indices stay white.
      return column.parts && front && index >= 0 && index < kSongPartCount && !front->parts[index] ? kDisabledColour
                                                                                                   : kWhite;
    };
    const char* first = two ? column.multi : column.solo;
    // In two-singer modes the multi marker is singer one's and the solo one is hidden; in
    // one-singer modes it is the other way round.
    place(two ? column.solo : column.multi, 0.0f, false, kWhite);
    place(first, markers.singerY[0], markers.showSinger[0], colourOf(column.indices[0]));
    if (two) {
      place(column.second, markers.singerY[1], markers.showSinger[1], colourOf(column.indices[1]));
      // The shared marker takes singer one's colour.
      place(column.both, markers.bothY, shared && markers.showBoth, colourOf(column.indices[0]));
    }
  }
  // The row cursor of the column being edited.
  const SongSelectView view = menu.GetView();
  const int singer = menu.GetPosition().singer;
  if (glScene::Node* marker = Find(N::kPartRowMarker)) {
    marker->SetVisible(view == SongSelectView::kPartColumn);
    // The cursor sits on the chosen row of the singer at the menu's position.
    marker->SetPosition(marker->GetPosition().x, MarkerY(choices.part[singer]));
  }
  if (glScene::Node* marker = Find(N::kDifficultyRowMarker)) {
    marker->SetVisible(view == SongSelectView::kDifficultyColumn);
    marker->SetPosition(marker->GetPosition().x, MarkerY(static_cast<int>(choices.difficulty[singer])));
  }
}

void SongSelectScreenView::RefreshStartButton(const SongSelectMenu& menu, const Song* front) {
  const bool gig = menu.GetModeRow().gig;
  const bool can = CanStart(menu, front);
  // Without a startable song the disabled text shows and the plate is greyed.
  SetVisible(N::kStartDisabledText, !can);
  if (glScene::Node* plate = Find(N::kStartDisabled)) plate->SetColor(can ? kWhite : kDisabledColour);
  if (!gig) return;
  // With at least one gig song listed the gig start nodes and text are shown; with none, only the
  // disabled text.
  const bool listed = menu.GetGigList().GetCount() > 0;
  SetVisible(N::kGigStartDisabled, listed);
  SetVisible(N::kGigStartEnabled, listed);
  SetVisible(N::kGigStartText, listed);
  SetVisible(N::kGigStartDisabledText, !listed);
}

void SongSelectScreenView::PointRowMarker(bool parts, int row) {
  // Only the cursor moves; the next RefreshMarkers puts it back on the chosen row.
  if (glScene::Node* marker = Find(parts ? N::kPartRowMarker : N::kDifficultyRowMarker))
    marker->SetPosition(marker->GetPosition().x, MarkerY(row));
}

void SongSelectScreenView::ShowGigSong(int n, const Song& song) {
  // E.g. n 2 gives the text "2.  " followed by the song's name, in the node numbered 2.
  SetText(N::Numbered(N::kGigSongTextFormat, n), std::to_string(n) + ".  " + song.name);
}

void SongSelectScreenView::ShowMicrophoneLevels(const float levels[2]) {
  for (int mic = 0; mic < 2; ++mic)
    SetAlpha(mic == 0 ? N::kMic1On : N::kMic2On,
             static_cast<int>(255.0f * std::min(1.0f, kMicLevelGain * levels[mic])));
}

void SongSelectScreenView::Pulse(float dt, const SongSelectMenu& menu, bool pointedAtStart) {
  // pulse_ runs down from kPulseTop to 0 and back up; it is clamped at each end, so a long frame
  // never overshoots.
  if (pulseFalling_) {
    pulse_ -= dt;
    if (pulse_ <= 0.0f) {
      pulse_ = 0.0f;
      pulseFalling_ = false;
    }
  } else {
    pulse_ += dt;
    if (pulse_ >= kPulseTop) {
      pulse_ = kPulseTop;
      pulseFalling_ = true;
    }
  }
  const SongSelectView view = menu.GetView();
  const int singer = menu.GetPosition().singer;
  const char* focused = nullptr;
  // A view not listed focuses nothing, so every highlight is set to alpha 0 and the function
  // returns.
  switch (view) {
    case SongSelectView::kBrowse:
    case SongSelectView::kSongFocus:
      focused = N::kCarouselHighlight;
      break;
    case SongSelectView::kPartColumn:
      focused = singer == 0 ? N::kPartHighlightP1 : N::kPartHighlightP2;
      break;
    case SongSelectView::kDifficultyColumn:
      focused = singer == 0 ? N::kDifficultyHighlightP1 : N::kDifficultyHighlightP2;
      break;
    case SongSelectView::kStartButton:
      focused = N::kStartEnabled;
      break;
    case SongSelectView::kGigStart:
      focused = N::kGigStartEnabled;
      break;
    default:
      break;
  }
  for (const char* name : {N::kCarouselHighlight, N::kPartHighlightP1, N::kPartHighlightP2, N::kDifficultyHighlightP1,
                           N::kDifficultyHighlightP2, N::kStartEnabled, N::kGigStartEnabled}) {
    // focused holds one of these same constants, so comparing pointers is enough.
    if (name == focused) continue;
    if (Find(name)) SetAlpha(name, 0);
  }
  if (!focused) return;
  const bool button = view == SongSelectView::kStartButton || view == SongSelectView::kGigStart;
  if (button && !pointedAtStart) {
    // Not pointed at: a steady glow, and the pulse starts again from the top.
    if (glScene::Node* node = Find(focused)) node->SetColor(kStartIdleColour);
    pulse_ = kPulseTop;
    pulseFalling_ = true;
    return;
  }
  // Breathes as the menus' highlights do, never out of sight.
  SetAlpha(focused, static_cast<int>(PulseAlpha(pulse_ / kPulseTop)));
}

// --- Drawing -------------------------------------------------------------------------

// A cover, or where it has none yet the placeholder: a card in the plates'
// colour inside the preview frame's outline.
void SongSelectScreenView::DrawCover(const TextureHandle* cover, float y, float z, float tiltX, float width,
                                     float height, int alpha) {
  if (cover) {
    // A cover is drawn untinted, faded by alpha alone.
    SetDrawColour(WithAlpha(kWhite, alpha));
    DrawWheelQuad(cover, y, z, tiltX, width, height);
    return;
  }
  // The placeholder is the white texture tinted with the plates' colour, with the frame drawn over
  // it in the same place.
  SetDrawColour(WithAlpha(kCoverPlaceholderColour, alpha));
  DrawWheelQuad(nullptr, y, z, tiltX, width, height);
  if (frameTexture_) {
    SetDrawColour(WithAlpha(kWhite, alpha));
    DrawWheelQuad(frameTexture_, y, z, tiltX, width, height);
  }
}

void SongSelectScreenView::DrawWheel(const SongBarrel& wheel, float alpha) {
  // The member vector is reused, so its storage carries over from frame to frame.
  std::vector<SongBarrelQuad>& quads = wheelQuads_;
  wheel.GetDrawQuads(&quads);
  // With no quads the renderer's state is not touched.
  if (quads.empty()) return;
  BeginWheelView(wheel);
  // Alpha 0..1 becomes 0..255, e.g. 0.5 gives 127.
  const int alpha255 = static_cast<int>(alpha * 255.0f);
  for (const SongBarrelQuad& quad : quads)
    DrawCover(quad.texture, quad.y, quad.z, quad.tiltX, quad.width, quad.height, alpha255);
  EndWheelView();
}

void SongSelectScreenView::DrawPreview(SongPreview* preview, const SongBarrel& wheel, float alpha) {
  if (!preview || preview->GetState() != SongPreview::State::kShowing) return;
  // The video is drawn in the screen's 2D projection, faded by the colour set here, before the
  // wheel view begins.
  SetDrawColour(WithAlpha(kWhite, static_cast<int>(alpha * 255.0f)));
  preview->DrawVideo([](PreviewVideo* video) { VideoSystemPreviewSource::Draw(video); });
  BeginWheelView(wheel);
  // The cover dissolves into the video, then the frame goes round both.
  const float crossFade = preview->GetCrossFade() / SongPreview::kCrossFadeSeconds;
  if (crossFade < 1.0f)
    DrawCover(wheel.GetCurrentTexture(), 0.0f, kPreviewFrameZ, 0.0f, kPreviewFrameWidth, kPreviewFrameHeight,
              static_cast<int>((255.0f - 255.0f * crossFade) * alpha));
  if (frameTexture_) {
    // The frame goes over both cover and video at the screen's full alpha.
    SetDrawColour(WithAlpha(kWhite, static_cast<int>(alpha * 255.0f)));
    DrawWheelQuad(frameTexture_, 0.0f, kPreviewFrameZ, 0.0f, kPreviewFrameWidth, kPreviewFrameHeight);
  }
  EndWheelView();
}

void SongSelectScreenView::DrawSongTitle(const Song* front, bool available) {
  // Without a front song nothing is drawn.
  if (!front) return;
  SetBlendMode(kBlendAlpha);
  SetDrawColour(kWhite);
  const Screen* screen = screen_;
  auto styleOf = [screen](const char* font, float size) {
    ::Font* chain = screen ? screen->Skinning().SkinFont(font) : nullptr;
    TextStyle style = chain ? TextStyle(chain, size) : TextStyle();
    style.size = size;
    return style;
  };
  TextStyle artist = styleOf(kTextFont, kArtistSize);
  artist.colour = available ? kArtistColour : kDisabledColour;
  // The artist line is drawn only for a song with an artist, right-aligned in its box.
  if (front->artist)
    DrawTextString(0.0f, kArtistY, 0, kArtistBoxRight, kArtistHeight, front->artist->name.c_str(), artist, kTextRight);
  TextStyle name = styleOf(kTitleFont, kSongNameSize);
  name.colour = available ? kWhite : kDisabledColour;
  // The line is made again only when the song or its availability changes.
  if (front != titleSong_ || available != titleAvailable_ || titleLine_.empty()) {
    titleSong_ = front;
    titleAvailable_ = available;
    titleLine_ = "-  " + front->name;
    if (!available)
      titleLine_ += "  (" + (screen ? screen->TextByKey(kUnavailableKey) : std::string(kUnavailableKey)) + ")";
  }
  // The title runs from kSongNameX to the layout's right edge.
  DrawTextString(kSongNameX, kSongNameY, 0, kLayoutWidth - kSongNameX, kArtistHeight + 20.0f, titleLine_.c_str(), name,
                 0);
}

}  // namespace Frontend
