// Scene resources: components that are filled from files (textures, bitmap
// fonts, raw bytes such as scene scripts), and the file requests through
// which they ask the skin loader for those files.
//
// A resource declares what it needs with Load, which appends requests to a
// list; the loader reads each file and hands the bytes to the request's
// completion function, which copies them, so the loader may free its buffer
// at once. A resource is empty until its files arrive, and nothing draws
// from it before that. Unload gives everything back; the scene unloads every
// resource before it deletes its components.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/input_source.h"
#include "scene/component.h"

struct Font;           // a bitmap font chain of the 2D layer (render/font.h)
struct TextureHandle;  // render/renderer2d.h

namespace glScene {

class Resource;

// Copies the file's bytes into the resource.
using LoadCompletion = void (*)(const uint8_t* bytes, size_t size, Resource* resource);

struct LoadRequest {
  std::string fileName;  // relative to the folder being loaded
  LoadCompletion complete = nullptr;
  Resource* resource = nullptr;  // not owned
  // What the file is, so the loader refuses one larger than its kind holds.
  jynDisk::FileKind kind = jynDisk::kScriptFile;
};
using LoadRequestList = std::vector<LoadRequest>;

class Resource : public Component {
 public:
  explicit Resource(std::string name = {}) : Component(std::move(name)) {}

  // Appends the requests this resource still needs; returns how many files it
  // stands for (see each class).
  virtual int Load(LoadRequestList* requests) = 0;
  virtual void Unload();
};

class Texture : public Resource {
 public:
  explicit Texture(std::string name = {}) : Resource(std::move(name)) {}
  ~Texture() override;

  // One request while the file name is set and nothing is loaded (returns 1), else 0.
  int Load(LoadRequestList* requests) override;
  void Unload() override;
  // Makes the texture from a copy of the bytes; bytes no image reader takes leave it unloaded.
  static void Complete(const uint8_t* bytes, size_t size, Resource* resource);

  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  // Null until loaded; owned by this texture.
  TextureHandle* GetHandle() const { return handle_; }
  // Has a picture to draw: a device texture, or a parked one (made again when bound).
  bool IsLoaded() const;
  // Of the source image in pixels; 0 before loading.
  uint32_t GetWidth() const;
  uint32_t GetHeight() const;

 private:
  std::string fileName_;
  TextureHandle* handle_ = nullptr;  // owned
};

// A bitmap font made of a page image "<base>_00.tex" and a descriptor
// "<base>.fnt"; built once both have arrived, in either order.
class Font : public Resource {
 public:
  explicit Font(std::string name = {}) : Resource(std::move(name)) {}
  ~Font() override;

  // Always two requests, the page first, then the descriptor; returns 2.
  int Load(LoadRequestList* requests) override;
  void Unload() override;
  static void CompletePage(const uint8_t* bytes, size_t size, Resource* resource);
  static void CompleteDescriptor(const uint8_t* bytes, size_t size, Resource* resource);

  // The page image of a descriptor: its extension (from the last "." of the
  // last path element) replaced by "_00.tex".
  static std::string PageFileName(const std::string& descriptorFileName);

  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  float GetFontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  // The built chain, owned by this resource; null until both files arrived.
  ::Font* GetChain() const { return chain_; }
  bool IsBuilt() const { return chain_ != nullptr; }

 private:
  void BuildWhenComplete();

  std::string fileName_;
  float fontSize_ = 1.0f;
  ::Font* chain_ = nullptr;  // owned
  std::vector<uint8_t> page_;
  std::vector<char> descriptor_;  // NUL-terminated once held
  bool pageHeld_ = false;
  bool descriptorHeld_ = false;
};

// Raw bytes of a file, kept as they came (scene scripts, for instance).
class UserDataResource : public Resource {
 public:
  explicit UserDataResource(std::string name = {}) : Resource(std::move(name)) {}

  // With a file name: one request when no bytes are held, none when they
  // are; returns 1 either way. Without a file name: 0.
  int Load(LoadRequestList* requests) override;
  void Unload() override;
  static void Complete(const uint8_t* bytes, size_t size, Resource* resource);

  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  // Null until loaded.
  const uint8_t* GetData() const { return held_ ? bytes_.data() : nullptr; }
  size_t GetSize() const { return held_ ? bytes_.size() : 0; }
  bool IsLoaded() const { return held_; }
  // Stores a copy of the bytes, as the loader's completion does.
  void SetData(const uint8_t* bytes, size_t size);

 private:
  std::string fileName_;
  std::vector<uint8_t> bytes_;
  bool held_ = false;
};

}  // namespace glScene
