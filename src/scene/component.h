// The scene graph's drawable components: the named component root, nodes with
// a transform, visibility and colour, groups that draw their children, sprites
// and texts.
//
// Every component is owned by one glScene::Scene (scene.h) and found there by
// name; screens cast what they find to the class they expect and then move,
// colour, show or hide it. Groups, sprites and texts only refer to other
// components of the same scene (or of a scene that outlives it): they never
// own them.
//
// Positions are in the 1707 x 960 layout space of the 2D layer, y downward;
// rotation is about z in degrees; colours are four floats 0..1, set and read
// as one 0xRRGGBBAA word.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/maths.h"
#include "render/matrix_stack.h"

namespace glScene {

class Texture;
class Font;
class NodeGroup;

class Component {
 public:
  explicit Component(std::string name = {}) : name_(std::move(name)) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // dt in seconds.
  virtual void Update(float dt);
  virtual void Draw();

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// Packed colours are 0xRRGGBBAA.
constexpr uint32_t kWhiteOpaque = 0xFFFFFFFFu;

// Colour channels of SetColorChannel.
enum ColorChannel : int { kChannelRed = 0, kChannelGreen = 1, kChannelBlue = 2, kChannelAlpha = 3 };

class Node : public Component {
 public:
  explicit Node(std::string name = {}) : Component(std::move(name)) {}

  // World matrix = scale x rotation z x translation x parent world.
  virtual void UpdateTransform(const Matrix4& parentWorld);
  // The node's extent in layout space, for pointer tests.
  virtual Box3 GetBounds() const;

  const Vector3& GetPosition() const { return position_; }
  void SetPosition(const Vector3& position) { position_ = position; }
  void SetPosition(float x, float y, float z = 0.0f) { position_ = {x, y, z}; }
  // Degrees about z.
  float GetRotation() const { return rotation_; }
  void SetRotation(float degrees) { rotation_ = degrees; }
  const Vector3& GetScale() const { return scale_; }
  void SetScale(const Vector3& scale) { scale_ = scale; }
  void SetScale(float x, float y, float z = 1.0f) { scale_ = {x, y, z}; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  const Matrix4& GetWorldMatrix() const { return world_; }
  // The group this node was first connected to; null for none.
  NodeGroup* GetParent() const { return parent_; }

  // Each channel truncated from channel x 255.
  uint32_t GetColor() const;
  // Each channel becomes its byte x (1/255).
  void SetColor(uint32_t rgba);
  // Channel 0..3 (red, green, blue, alpha) clamped to 0..1: a value of 1 or
  // more stores 1, a value not above 0 (NaN included) stores 0. Other
  // channel numbers change nothing.
  void SetColorChannel(int channel, float value);
  float GetColorChannel(int channel) const;

 protected:
  // Pushes the 2D layer's matrix and applies translation, rotation and scale.
  void PushLocalTransform() const;
  static void PopLocalTransform();

 private:
  friend class NodeGroup;

  NodeGroup* parent_ = nullptr;  // not owned
  Vector3 position_{0.0f, 0.0f, 0.0f};
  float rotation_ = 0.0f;
  Vector3 scale_{1.0f, 1.0f, 1.0f};
  bool visible_ = true;
  Matrix4 world_ = Matrix4::Identity();
  float colour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Draws its children in list order under its own transform and colour. The
// scene's root is a NodeGroup named "root".
class NodeGroup : public Node {
 public:
  explicit NodeGroup(std::string name = {}) : Node(std::move(name)) {}

  void Update(float dt) override;
  void Draw() override;
  void UpdateTransform(const Matrix4& parentWorld) override;
  // The children's boxes joined in x and y (z from the first child); a group
  // without children is a point at its own world position.
  Box3 GetBounds() const override;

  // Borrows the child (the scene owns it) and becomes its parent when it has
  // none. The caller keeps the tree free of cycles (WouldCreateCycle) and
  // within kMaxNodeDepth.
  void AddChild(Node* child);
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  Node* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
  const std::vector<Node*>& GetChildren() const { return children_; }
  // True when the node is this group or one of its parents, so adding it as
  // a child would make the tree loop.
  bool WouldCreateCycle(const Node* child) const;
  // Levels of nodes from this group's topmost parent down to it (1 for a
  // group without a parent).
  int DepthFromTop() const;
  // Levels of nodes from the node down to its deepest descendant (1 for a
  // node without children).
  static int Height(const Node* node);

 private:
  std::vector<Node*> children_;  // not owned
};

// How deep groups may nest: drawing, updating and bounds walk the tree
// recursively, so a script must not be able to make it deep enough to
// exhaust the stack.
constexpr int kMaxNodeDepth = 64;  // levels

// Draw origins of a sprite.
enum DrawOrigin : int { kDrawOriginTopLeft = 0, kDrawOriginCentre = 1 };

class Sprite : public Node {
 public:
  explicit Sprite(std::string name = {}) : Node(std::move(name)) {}

  // Drawn only while visible and its texture is loaded.
  void Draw() override;
  Box3 GetBounds() const override;

  // Borrows the texture (a component of this or an outliving scene); null for none.
  void SetTexture(Texture* texture) { texture_ = texture; }
  Texture* GetTexture() const { return texture_; }
  const Vector3& GetSize() const { return size_; }
  void SetSize(const Vector3& size) { size_ = size; }
  void SetSize(float width, float height, float depth = 0.0f) { size_ = {width, height, depth}; }
  int GetDrawOrigin() const { return drawOrigin_; }
  void SetDrawOrigin(int origin) { drawOrigin_ = origin; }

 private:
  Texture* texture_ = nullptr;  // not owned
  Vector3 size_{0.0f, 0.0f, 0.0f};
  int drawOrigin_ = kDrawOriginTopLeft;
};

// Alignment flags of a text (bits); no bit set means left and top.
enum TextAlignFlags : int {
  kAlignCentreX = 2,
  kAlignRight = 4,
  kAlignCentreY = 8,
  kAlignBottom = 16,
};
constexpr int kDefaultTextAlign = kAlignCentreX | kAlignCentreY;
// A font size of this (or any value not above 0) draws at the font's own size.
constexpr float kFontOwnSize = -1.0f;

class Text : public Node {
 public:
  explicit Text(std::string name = {}) : Node(std::move(name)) {}

  // Drawn only while visible; with no font it uses the default font, with a
  // font that has not been built yet it draws nothing.
  void Draw() override;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // The lines the scene description gave (string keys until localised).
  const std::vector<std::string>& GetLines() const { return lines_; }
  void AddLine(std::string line) { lines_.push_back(std::move(line)); }
  float GetFontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  const Vector3& GetBoxSize() const { return boxSize_; }
  void SetBoxSize(const Vector3& size) { boxSize_ = size; }
  void SetBoxSize(float width, float height, float depth = 0.0f) { boxSize_ = {width, height, depth}; }
  int GetAlignment() const { return alignment_; }
  void SetAlignment(int flags) { alignment_ = flags; }
  // Borrows the font (a component of this or an outliving scene); null for the default font.
  void SetFont(Font* font) { font_ = font; }
  Font* GetFont() const { return font_; }

  // Where the text box starts relative to the node: half the box back for
  // each centring flag.
  float BoxOriginX() const;
  float BoxOriginY() const;

 private:
  std::string text_;
  std::vector<std::string> lines_;
  float fontSize_ = kFontOwnSize;
  Vector3 boxSize_{0.0f, 0.0f, 0.0f};
  int alignment_ = kDefaultTextAlign;
  Font* font_ = nullptr;  // not owned
};

}  // namespace glScene
