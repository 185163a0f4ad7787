// SongBarrel: the song wheel of the song-select screens. Six cover slots sit on
// a circle of radius 3.8 turning about the horizontal axis; the slot nearest to
// 90 degrees is in front and drawn at twice its size. As a slot turns past 0 or
// 180 degrees it wraps to the other end and takes the next (or previous) song,
// so a list of any length turns endlessly through six slots. When no turn input
// arrives the wheel settles so the nearest slot rests exactly in front. Each
// press (a tap however short, a wheel notch) brings exactly the next or
// previous song to the front: the wheel goes on turning after a short press
// until that song is there.
//
// This class is the wheel's maths only: angles, fills, layout and draw order.
// The song-select screen turns it from its input, updates it every frame and
// draws its slots in the order GetDrawOrder gives.
//
// One wheel serves every song-select screen: GetSongBarrel(), with
// ResetSongBarrelForTests(). Main thread only. Items borrow their song and
// cover texture; the song list that adds them keeps both alive until Clear.
#pragma once

#include <array>
#include <functional>
#include <vector>

struct Song;
struct TextureHandle;

namespace Frontend {

struct SongBarrelItem {
  int index = 0;                     // position in the list when added
  TextureHandle* texture = nullptr;  // borrowed, may be null
  const Song* song = nullptr;        // borrowed
};

// One drawn slot: its angle, the item it shows (-1 none) and its layout.
struct SongBarrelSlot {
  float angle = 0.0f;  // degrees, 0..180 at rest
  int item = -1;
  float x = 0.0f, y = 0.0f, z = 0.0f;              // x is depth: larger is farther
  float tiltX = 0.0f, tiltY = 0.0f, tiltZ = 0.0f;  // degrees
  float scale = 1.0f;
};

// One cover quad to draw: in the wheel's perspective view, translated to
// (0, y, z), turned about X by tiltX, then by 180 degrees about Y and Z.
struct SongBarrelQuad {
  int slot = 0;
  TextureHandle* texture = nullptr;  // borrowed, may be null
  float y = 0.0f, z = 0.0f;
  float tiltX = 0.0f;                 // degrees
  float width = 0.0f, height = 0.0f;  // wheel units, centred on the origin
};

// A rectangle of the back buffer, in pixels from its top left.
struct SongBarrelViewport {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// What the player holds and presses this input frame.
struct SongBarrelInput {
  bool up = false;         // Up held: previous songs
  bool down = false;       // Down held: next songs
  float stickY = 0.0f;     // left stick, negative up
  bool arrowUp = false;    // the top arrow clicked or held
  bool arrowDown = false;  // the bottom arrow clicked or held
  int presses = 0;         // Down presses and wheel notches towards the player, less Up presses and notches away
};

class SongBarrel {
 public:
  static constexpr int kSlotCount = 6;
  static constexpr float kSlotSpacing = 30.0f;     // degrees between slots
  static constexpr float kFrontAngle = 90.0f;      // degrees
  static constexpr float kWrapAngle = 180.0f;      // degrees of the visible half
  static constexpr float kRadius = 3.8f;           // wheel units
  static constexpr float kTurnSpeed = 100.0f;      // degrees per second at factor 1
  static constexpr float kSettleRate = 7.0f;       // per second
  static constexpr float kRestTolerance = 0.05f;   // degrees either side of the front
  static constexpr float kKeySpeed = 1.5f;         // factor for keys and the mouse wheel
  static constexpr float kArrowSpeed = 0.1875f;    // factor for the arrow nodes
  static constexpr float kStickGain = 2.0408163f;  // 1 / (1 - kStickDeadZone)^2
  static constexpr float kTickInterval = 0.1213f;  // seconds between fast ticks
  static constexpr float kScaleFalloff = 0.1f;     // eased distance where the front enlargement ends

  SongBarrel();

  // Angles back to 0, 30 .. 150, the item frontItem (wrapped into the list)
  // in front, flags cleared.
  void Reset(bool wideScreen = false, int frontItem = 0);
  void AddItem(TextureHandle* texture, const Song* song);
  // The cover an item shows from now on (borrowed; null: the placeholder).
  // Nothing for an item that is not there.
  void SetItemTexture(int item, TextureHandle* texture);
  // The items in the slots and, either way round the wheel, the `ahead` items
  // that will turn into view next: each once, in no set order. out is filled
  // afresh (its capacity is kept).
  void GetItemsNearView(int ahead, std::vector<int>* out) const;
  // Drops every item; the slots stay, emptied.
  void Clear();

  // Each frame: settles unless a turn arrived since the last Update.
  void Update(float dt);
  // One frame of turning; true when a slot was refilled.
  bool TurnForward(float dt, float speed);
  bool TurnBack(float dt, float speed);
  // Turning from one input frame.
  void Step(float dt, const SongBarrelInput& input);
  // One press: the song after (+1) or before (-1) the one the wheel is bound
  // for comes to the front, turning at the keys' speed.
  void Press(int direction);

  // Plays the fast tick; borrowed callback, empty for silence.
  void SetTickSound(std::function<void()> tick) { tick_ = std::move(tick); }

  int GetFrontSlot() const;  // nearest to 90 degrees, first of equals
  // The item at the front, or while presses still turn the wheel the one they
  // bring there; -1 when empty.
  int GetFrontItem() const;
  // The front song, or while presses still turn the wheel the song they bring
  // to the front (what the player chose).
  const Song* GetCurrentSong() const;
  TextureHandle* GetCurrentTexture() const;
  // Position of the item with that index, 0 when absent.
  int FindItem(int index) const;

  static constexpr float kFieldOfView = 45.0f;   // degrees, vertical
  static constexpr float kNearPlane = 0.1f;      // wheel units
  static constexpr float kFarPlane = 100.0f;     // wheel units
  static constexpr float kViewDistance = 12.7f;  // wheel units from the eye to the axis
  static constexpr float kCoverWidth = 1.96f;    // wheel units at scale 1
  static constexpr float kCoverHeight = 1.71f;   // wheel units at scale 1

  // The quads of the filled slots, far to near (the front one last).
  std::vector<SongBarrelQuad> GetDrawQuads() const;
  // The same into `out`, whose storage is used again (no allocation once it has room).
  void GetDrawQuads(std::vector<SongBarrelQuad>* out) const;
  // The wheel's part of a back buffer of that size, and its aspect ratio.
  static SongBarrelViewport GetViewport(float width, float height);
  float GetAspect() const { return wideScreen_ ? 16.0f / 9.0f : 4.0f / 3.0f; }

  // Slot indices from far to near.
  std::array<int, kSlotCount> GetDrawOrder() const;
  const SongBarrelSlot& GetSlot(int slot) const { return slots_[slot]; }
  const std::vector<SongBarrelItem>& GetItems() const { return items_; }
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  bool IsMoving() const { return moving_; }
  bool IsWideScreen() const { return wideScreen_; }

  // For tests: place the slots at given angles without refilling.
  void SetAnglesForTests(const std::array<float, kSlotCount>& angles);

 private:
  void Fill(int frontItem);
  void Layout();
  void Tick(float dt, float speed);
  bool Turn(float dt, float speed, int direction);
  bool TurnBy(float degrees, float dt, float speed, int direction);
  // The item in front once the pressed turn is over (-1 none).
  int BoundItem() const;

  std::vector<SongBarrelItem> items_;
  std::array<SongBarrelSlot, kSlotCount> slots_;
  std::function<void()> tick_;
  float sinceTick_ = 0.0f;  // seconds
  bool ticked_ = false;
  bool moving_ = false;
  bool inputThisFrame_ = false;
  // Degrees still to turn forward (negative: back) for the presses so far.
  float owed_ = 0.0f;
  float stickMagnitude_ = 0.0f;
  bool wideScreen_ = false;
};

// The one wheel of the program.
SongBarrel& GetSongBarrel();
void ResetSongBarrelForTests();

}  // namespace Frontend
