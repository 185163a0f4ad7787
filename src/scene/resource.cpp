/*
 * Fills scene resources from files the loader delivers to static completion functions, each
 * copying the bytes into the resource named by the request. A texture needs one file and builds
 * its handle at once. A font needs a page image and a descriptor, keeps whichever arrives first in
 * a buffer, builds its chain once both are held and then drops the buffers. Raw data keeps its
 * bytes as they came.
 */
#include "scene/resource.h"

#include "render/font.h"
#include "render/renderer2d.h"

namespace glScene {

void Resource::Unload() {}

// --- Texture ------------------------------------------------------------------

Texture::~Texture() { Unload(); }

int Texture::Load(LoadRequestList* requests) {
  // A texture with no file name, or one already holding a handle, asks for nothing, so calling
  // Load again requests only what is missing.
  if (fileName_.empty() || handle_) return 0;
  requests->push_back(LoadRequest{fileName_, &Texture::Complete, this, jynDisk::kTextureFile});
  return 1;
}

void Texture::Unload() {
  ReleaseTexture(handle_);
  handle_ = nullptr;
}

void Texture::Complete(const uint8_t* bytes, size_t size, Resource* resource) {
  auto* texture = static_cast<Texture*>(resource);
  // A second delivery replaces the first rather than leaking it.
  texture->Unload();
  // A null or empty delivery leaves the handle null, so IsLoaded and the sizes report nothing.
  texture->handle_ = bytes && size ? CreateTextureFromMemoryCopy(bytes, size, texture->fileName_.c_str()) : nullptr;
}

// A parked texture counts as loaded: it is made again when it is bound.
bool Texture::IsLoaded() const { return handle_ != nullptr && (handle_->texture != 0 || IsTextureParked(handle_)); }
uint32_t Texture::GetWidth() const { return handle_ ? GetTextureWidth(handle_) : 0; }
uint32_t Texture::GetHeight() const { return handle_ ? GetTextureHeight(handle_) : 0; }

// --- Font ---------------------------------------------------------------------

Font::~Font() { Unload(); }

std::string Font::PageFileName(const std::string& descriptorFileName) {
  const size_t slash = descriptorFileName.find_last_of('/');
  const size_t dot = descriptorFileName.find_last_of('.');
  // A dot before the last slash is not an extension: "fonts.v2/arial" gives
  // "fonts.v2/arial_00.tex", while "fonts/arial.fnt" gives "fonts/arial_00.tex".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? descriptorFileName.substr(0, dot) : descriptorFileName) + "_00.tex";
}

int Font::Load(LoadRequestList* requests) {
  requests->push_back(LoadRequest{PageFileName(fileName_), &Font::CompletePage, this, jynDisk::kTextureFile});
  requests->push_back(LoadRequest{fileName_, &Font::CompleteDescriptor, this, jynDisk::kFontFile});
  return 2;
}

void Font::Unload() {
  ReleaseFontChain(&chain_);
  page_.clear();
  descriptor_.clear();
  pageHeld_ = descriptorHeld_ = false;
}

void Font::CompletePage(const uint8_t* bytes, size_t size, Resource* resource) {
  auto* font = static_cast<Font*>(resource);
  // A null delivery still counts as arrived, so the build goes ahead with an empty page.
  font->page_.assign(bytes, bytes + (bytes ? size : 0));
  font->pageHeld_ = true;
  font->BuildWhenComplete();
}

void Font::CompleteDescriptor(const uint8_t* bytes, size_t size, Resource* resource) {
  auto* font = static_cast<Font*>(resource);
  font->descriptor_.assign(bytes, bytes + (bytes ? size : 0));
  // The terminator is needed because the descriptor reaches CreateFontPage without a size.
  font->descriptor_.push_back('\0');
  font->descriptorHeld_ = true;
  font->BuildWhenComplete();
}

void Font::BuildWhenComplete() {
  // Whichever of the two completions comes second triggers the build.
  if (!pageHeld_ || !descriptorHeld_) return;
  ReleaseFontChain(&chain_);
  ::Font* font = nullptr;
  CreateFontPage(&font, descriptor_.data(), page_.data(), page_.size(), PageFileName(fileName_).c_str(),
                 fileName_.c_str());
  if (font) {
    font->scaleX = fontSize_;
    font->scaleY = fontSize_;
    AddFontToChain(&chain_, font);
  }
  // Resetting the flags means a later pair of deliveries builds again instead of reusing stale
  // bytes.
  page_ = {};
  descriptor_ = {};
  pageHeld_ = descriptorHeld_ = false;
}

// --- UserDataResource ---------------------------------------------------------

int UserDataResource::Load(LoadRequestList* requests) {
  if (fileName_.empty()) return 0;
  // When bytes are already held, no request is made, yet the file is still counted.
  if (!held_) requests->push_back(LoadRequest{fileName_, &UserDataResource::Complete, this, jynDisk::kScriptFile});
  return 1;
}

void UserDataResource::Unload() {
  bytes_ = {};
  held_ = false;
}

void UserDataResource::SetData(const uint8_t* bytes, size_t size) {
  bytes_.assign(bytes, bytes + (bytes ? size : 0));
  held_ = true;
}

void UserDataResource::Complete(const uint8_t* bytes, size_t size, Resource* resource) {
  static_cast<UserDataResource*>(resource)->SetData(bytes, size);
}

}  // namespace glScene
