#include "scene/component.h"

#include <cmath>

#include "render/renderer2d.h"
#include "render/text.h"
#include "scene/resource.h"

namespace glScene {

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

// The size a font draws its page 1:1 at: the descriptor's size (times the
// font's scale). A style's own size is only that scale, which would shrink a
// text without a font size to a few units.
float OwnSize(const TextStyle& style) {
  if (!style.font || style.font->info.size <= 0.0f) return style.size;
  return style.font->info.size * style.size;
}

Box3 PointBox(const Matrix4& world) {
  const Vector3 p{world.m[3][0], world.m[3][1], world.m[3][2]};
  return Box3{p, p};
}

}  // namespace

void Component::Update(float) {}
void Component::Draw() {}

// --- Node ---------------------------------------------------------------------

// Bounds and drawing both take the rotation in degrees, turned with the same
// factor as the 2D layer, so a pointer test matches the picture.
void Node::UpdateTransform(const Matrix4& parentWorld) {
  world_ = Matrix4::Scaling(scale_.x, scale_.y, scale_.z) * Matrix4::RotationZ(GameDegreesToRadians(rotation_)) *
           Matrix4::Translation(position_.x, position_.y, position_.z) * parentWorld;
}

Box3 Node::GetBounds() const { return PointBox(world_); }

uint32_t Node::GetColor() const {
  uint32_t packed = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t byte = static_cast<uint32_t>(colour_[i] * 255.0f) & 0xFFu;
    packed |= byte << (24 - 8 * i);
  }
  return packed;
}

void Node::SetColor(uint32_t rgba) {
  for (int i = 0; i < 4; ++i) colour_[i] = static_cast<float>((rgba >> (24 - 8 * i)) & 0xFFu) * kInv255;
}

void Node::SetColorChannel(int channel, float value) {
  if (channel < 0 || channel > 3) return;
  colour_[channel] = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
}

float Node::GetColorChannel(int channel) const { return channel >= 0 && channel <= 3 ? colour_[channel] : 0.0f; }

void Node::PushLocalTransform() const {
  PushMatrix();
  TranslateMatrix(position_.x, position_.y, position_.z);
  RotateMatrixZ(rotation_);
  ScaleMatrix(scale_.x, scale_.y, scale_.z);
  ApplyTransforms();
}

void Node::PopLocalTransform() { PopMatrix(); }

// --- NodeGroup ----------------------------------------------------------------

void NodeGroup::Update(float dt) {
  for (Node* child : children_) child->Update(dt);
}

void NodeGroup::Draw() {
  if (!IsVisible()) return;
  PushLocalTransform();
  const uint32_t previous = ModulateDrawColour(GetColor());
  for (Node* child : children_) child->Draw();
  SetDrawColour(previous);
  PopLocalTransform();
}

void NodeGroup::UpdateTransform(const Matrix4& parentWorld) {
  Node::UpdateTransform(parentWorld);
  for (Node* child : children_) child->UpdateTransform(GetWorldMatrix());
}

Box3 NodeGroup::GetBounds() const {
  if (children_.empty()) return Node::GetBounds();
  Box3 box = children_.front()->GetBounds();
  for (size_t i = 1; i < children_.size(); ++i) {
    const Box3 child = children_[i]->GetBounds();
    box.minimum.x = std::fmin(box.minimum.x, child.minimum.x);
    box.minimum.y = std::fmin(box.minimum.y, child.minimum.y);
    box.maximum.x = std::fmax(box.maximum.x, child.maximum.x);
    box.maximum.y = std::fmax(box.maximum.y, child.maximum.y);
  }
  return box;
}

void NodeGroup::AddChild(Node* child) {
  if (!child->parent_) child->parent_ = this;
  children_.push_back(child);
}

bool NodeGroup::WouldCreateCycle(const Node* child) const {
  for (const Node* n = this; n; n = n->GetParent())
    if (n == child) return true;
  return false;
}

int NodeGroup::DepthFromTop() const {
  int depth = 0;
  for (const Node* n = this; n; n = n->GetParent()) ++depth;
  return depth;
}

int NodeGroup::Height(const Node* node) {
  // Iterative, so measuring a deep tree cannot itself run out of stack.
  struct Pending {
    const Node* node;
    int level;
  };
  std::vector<Pending> pending{{node, 1}};
  int height = 0;
  while (!pending.empty()) {
    const Pending p = pending.back();
    pending.pop_back();
    if (p.level > height) height = p.level;
    if (const auto* group = dynamic_cast<const NodeGroup*>(p.node))
      for (const Node* child : group->children_) pending.push_back({child, p.level + 1});
  }
  return height;
}

// --- Sprite -------------------------------------------------------------------

void Sprite::Draw() {
  if (!texture_ || !texture_->IsLoaded() || !IsVisible()) return;
  PushLocalTransform();
  const uint32_t previous = ModulateDrawColour(GetColor());
  BindTexture(texture_->GetHandle());
  // Whole units, as the sprite has always been drawn.
  const float width = std::trunc(size_.x);
  const float height = std::trunc(size_.y);
  if (drawOrigin_ == kDrawOriginCentre) {
    DrawSpriteCentred(0.0f, 0.0f, 0.0f, width, height);
  } else {
    DrawSprite(0.0f, 0.0f, 0.0f, width, height);
  }
  SetDrawColour(previous);
  PopLocalTransform();
}

Box3 Sprite::GetBounds() const {
  const Matrix4& m = GetWorldMatrix();
  const float w = size_.x;
  const float h = size_.y;
  const Vector3 extent{std::fabs(w * m.m[0][0]) + std::fabs(h * m.m[1][0]),
                       std::fabs(w * m.m[0][1]) + std::fabs(h * m.m[1][1]), 0.0f};
  Box3 box = PointBox(m);
  if (drawOrigin_ == kDrawOriginCentre) {
    box.minimum.x -= extent.x * 0.5f;
    box.minimum.y -= extent.y * 0.5f;
  }
  box.maximum = {box.minimum.x + extent.x, box.minimum.y + extent.y, box.minimum.z};
  return box;
}

// --- Text ---------------------------------------------------------------------

float Text::BoxOriginX() const { return (alignment_ & kAlignCentreX) ? -0.5f * boxSize_.x : 0.0f; }
float Text::BoxOriginY() const { return (alignment_ & kAlignCentreY) ? -0.5f * boxSize_.y : 0.0f; }

void Text::Draw() {
  if (!IsVisible()) return;
  // A font that has not built (its files missing or broken, or still on
  // their way) leaves the text in the default font rather than unseen.
  TextStyle style = font_ && font_->IsBuilt() ? TextStyle(font_->GetChain()) : TextStyle();
  style.size = fontSize_ > 0.0f ? fontSize_ : OwnSize(style);
  style.colour = GetColor();
  PushLocalTransform();
  DrawTextString(BoxOriginX(), BoxOriginY(), 0, boxSize_.x, boxSize_.y, text_.c_str(), style, alignment_);
  PopLocalTransform();
}

}  // namespace glScene
