// The drawing device over OpenGL 3.3 core. Triangles are collected in one CPU
// batch and sent with a single glDrawArrays when the state under them changes.
//
// Sections, in order: Shaders and GL helpers; Programs, set-up and the back
// buffer; Warm-up; Batches and frames; Clearing, viewport and blending;
// Textures and drawing; Reading back.
#include "platform/gl/gl_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace platform::gl {
namespace {

// --- Shaders and GL helpers ------------------------------------------------

// Mesa's CPU rasterisers and the old software GL name themselves so.
bool IsSoftwareRenderer(const char* renderer) {
  if (!renderer) return false;
  const std::string name = renderer;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

constexpr GLenum kMaxAnisotropyExt = 0x84FF;         // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
constexpr GLenum kTextureMaxAnisotropyExt = 0x84FE;  // GL_TEXTURE_MAX_ANISOTROPY_EXT

// Clip depth arrives in the 0..w range; GL wants -w..w.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
out vec4 vColour;
out vec2 vUv;
void main() {
  gl_Position = vec4(aPosition.x, aPosition.y, 2.0 * aPosition.z - aPosition.w, aPosition.w);
  vColour = aColour;
  vUv = aUv;
}
)";

const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec4 vColour;
in vec2 vUv;
out vec4 oColour;
void main() { oColour = texture(uTexture, vUv) * vColour; }
)";

// Video pictures: three R8 planes (chroma at half size, sampled with the same
// coordinates) turned into RGB by a matrix after removing the code offsets.
const char* kYuvFragmentShader = R"(#version 330 core
uniform sampler2D uY;
uniform sampler2D uU;
uniform sampler2D uV;
uniform mat3 uMatrix;
uniform vec3 uOffset;
in vec4 vColour;
in vec2 vUv;
out vec4 oColour;
void main() {
  vec3 yuv = vec3(texture(uY, vUv).r, texture(uU, vUv).r, texture(uV, vUv).r) - uOffset;
  oColour = vec4(clamp(uMatrix * yuv, 0.0, 1.0), 1.0) * vColour;
}
)";

// Column-major Y'CbCr to RGB and the offsets removed first.
struct YuvConversion {
  float matrix[9];
  float offset[3];
};

YuvConversion ConversionFor(const YuvTextures& planes) {
  const float kr = planes.bt709 ? 0.2126f : 0.299f;
  const float kb = planes.bt709 ? 0.0722f : 0.114f;
  const float kg = 1.0f - kr - kb;
  // Limited range: luma 16..235 and chroma 16..240 of 255.
  const float yScale = planes.fullRange ? 1.0f : 255.0f / 219.0f;
  const float cScale = planes.fullRange ? 1.0f : 255.0f / 224.0f;
  const float vr = cScale * 2.0f * (1.0f - kr);
  const float ub = cScale * 2.0f * (1.0f - kb);
  YuvConversion c = {{yScale, yScale, yScale,    // Y column
                      0.0f, -ub * kb / kg, ub,   // U column
                      vr, -vr * kr / kg, 0.0f},  // V column
                     {planes.fullRange ? 0.0f : 16.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f}};
  return c;
}

GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::printf("Shader compile failed: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// GL keeps the first error until it is read: one left by an earlier rejected
// call (a viewport of negative size, say) must not be taken for a failure of
// the call that checks next.
void DiscardOldGlErrors() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

bool SameRectangle(const Viewport& a, const Viewport& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

GLenum GlFactor(int factor) {
  switch (factor) {
    case kBlendZero:
      return GL_ZERO;
    case kBlendOne:
      return GL_ONE;
    case kBlendSrcAlpha:
      return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
      return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    default:
      return GL_ONE;
  }
}

// GL storage of each texel format: the one-byte formats are kept as GL_R8.
GLint GlInternalFormat(TexelFormat format) { return format == TexelFormat::Rgba8 ? GL_RGBA8 : GL_R8; }
GLenum GlPixelFormat(TexelFormat format) { return format == TexelFormat::Rgba8 ? GL_RGBA : GL_RED; }

// Gives the bound texture the channels its format is sampled with: an alpha
// page reads as white with its one channel as alpha, so the plain program
// draws it exactly as it draws the same page stored as RGBA.
void ApplyTexelSwizzle(TexelFormat format) {
  if (format != TexelFormat::Alpha8) return;
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}  // namespace

// --- Programs, set-up and the back buffer ----------------------------------

GLuint GlRenderDevice::Link(const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GlRenderDevice::GlRenderDevice(SDL_Window* window, SDL_GLContext context, bool ownsWindow)
    : window_(window), context_(context), ownsWindow_(ownsWindow) {}

GlRenderDevice::~GlRenderDevice() {
  if (context_) {
    SDL_GL_MakeCurrent(window_, context_);
    for (TextureSlot& slot : textures_) {
      if (slot.name) glDeleteTextures(1, &slot.name);
      for (GLuint spare : slot.spares)
        if (spare) glDeleteTextures(1, &spare);
    }
    ReleaseTarget();
    if (warmUpFbo_) glDeleteFramebuffers(1, &warmUpFbo_);
    if (warmUpColour_) glDeleteRenderbuffers(1, &warmUpColour_);
    if (white_) glDeleteTextures(1, &white_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (exactSampler_) glDeleteSamplers(1, &exactSampler_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    if (yuvProgram_) glDeleteProgram(yuvProgram_);
    SDL_GL_DeleteContext(context_);
  }
  if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
}

bool GlRenderDevice::Init() {
  if (epoxy_gl_version() < 33) {
    std::printf("OpenGL 3.3 is not available (version %d)\n", epoxy_gl_version());
    return false;
  }
  program_ = Link(kFragmentShader);
  yuvProgram_ = Link(kYuvFragmentShader);
  if (!program_ || !yuvProgram_) {
    std::printf("Shader link failed\n");
    return false;
  }
  glUseProgram(yuvProgram_);
  glUniform1i(glGetUniformLocation(yuvProgram_, "uY"), 0);
  glUniform1i(glGetUniformLocation(yuvProgram_, "uU"), 1);
  glUniform1i(glGetUniformLocation(yuvProgram_, "uV"), 2);
  yuvMatrix_ = glGetUniformLocation(yuvProgram_, "uMatrix");
  yuvOffset_ = glGetUniformLocation(yuvProgram_, "uOffset");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(RenderVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, u)));

  GLint maxSize = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  caps_.maxTextureWidth = caps_.maxTextureHeight = maxSize;
  caps_.pow2TexturesOnly = false;
  caps_.anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                     epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  caps_.maxAnisotropy = 1.0f;
  if (caps_.anisotropy) glGetFloatv(kMaxAnisotropyExt, &caps_.maxAnisotropy);
  caps_.softwareRasteriser = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLuint unit = 0; unit < 3; ++unit) glBindSampler(unit, sampler_);
  glGenSamplers(1, &exactSampler_);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(exactSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  const uint8_t whiteTexel[4] = {255, 255, 255, 255};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGenTextures(1, &white_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whiteTexel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

  // Plain 2D: no depth, stencil, culling or multisampling; depth is clamped,
  // never clipped.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_MULTISAMPLE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_CLAMP);
  glDepthMask(GL_FALSE);
  // Draws leave the target's alpha alone (only a clear writes it). Set from
  // the start, so the code the warm-up makes is for the draws' own state: a
  // driver that compiles per drawing state counts the write mask in it.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  blend_ = 0;
  texture_ = 0;
  return glGetError() == GL_NO_ERROR;
}

void GlRenderDevice::ReleaseTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (fboColour_) glDeleteRenderbuffers(1, &fboColour_);
  fbo_ = fboColour_ = 0;
}

bool GlRenderDevice::SetBackBuffer(int width, int height, bool offscreen) {
  Flush();
  int drawableW = 0, drawableH = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
  if (width <= 0 || height <= 0) {
    width = drawableW;
    height = drawableH;
  }
  if (width <= 0 || height <= 0) return false;
  ReleaseTarget();
  width_ = width;
  height_ = height;
  // The game always draws into a target of its own and Present scales it onto
  // the window: the back buffer keeps the chosen size whatever the window got,
  // keeps no alpha of its own, and reads back the same on every driver.
  (void)offscreen;
  {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &fboColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, fboColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColour_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      std::printf("Offscreen back buffer %dx%d could not be made\n", width, height);
      ReleaseTarget();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
  }
  BindTarget();
  viewport_ = Viewport{0, 0, width, height};
  ApplyViewport();
  scissorEnabled_ = false;
  glDisable(GL_SCISSOR_TEST);
  if (!warmedUp_) {
    warmedUp_ = true;
    BeginWarmUp();
  }
  // Done at once: this clear gives the new target the alpha that draws never
  // write, so later clears can be dropped under an opaque draw.
  clearPending_ = false;
  ClearNow(0xFF000000u, viewport_);
  return true;
}

// --- Warm-up ---------------------------------------------------------------

// A driver that compiles its own code per drawing state (Mesa's llvmpipe: the
// blend, each texture's format and whether its sides are powers of two) makes
// it the first time a frame meets a state, so the logos, the first menu video
// and the first wide texture each stalled on a compile. The game draws with a
// small fixed set: blend off, alpha and additive over RGBA pictures and
// alpha-only glyph pages of the four power-of-two shapes, and video planes
// opaque or faded (filtered, and at their own size on whole pixels), also
// clipped. Each is drawn once, a triangle into a small target of the back
// buffer's format (the driver's code does not depend on the target's size),
// and the present's copy onto the window once. Only the video planes (the
// first logo) and the copy are drawn with the device: compiling the whole set
// there held the first frame for about a hundred milliseconds on llvmpipe, so
// the rest follows a state after each present, done long before the first
// logo ends; a frame that draws anything but video after the first video (the
// logos skipped at once) has what is left made before its draw. The driver
// keeps the code (llvmpipe also on disk, so this is quick after the first run).
namespace {
constexpr size_t kWarmUpDrawsFirst = 2;       // the video planes, opaque and faded
constexpr size_t kWarmUpDrawsPerPresent = 1;  // a compile: about 5 ms on llvmpipe
constexpr int kWarmUpTargetSize = 4;          // pixels
constexpr int kWarmUpPictures = 8;            // RGBA pictures, then glyph pages, in each shape
}  // namespace

void GlRenderDevice::BeginWarmUp() {
  constexpr int kBlendModes[] = {1, 0, 2};                         // alpha, opaque, additive
  constexpr int kShapes[4][2] = {{2, 2}, {3, 3}, {2, 3}, {3, 2}};  // texels: each power-of-two mix
  const std::vector<uint8_t> texels(3 * 3 * 4, 255);
  for (int i = 0; i < kWarmUpPictures; ++i)
    warmUpPictures_[i] = CreateTexture(kShapes[i % 4][0], kShapes[i % 4][1],
                                       i < 4 ? TexelFormat::Rgba8 : TexelFormat::Alpha8, texels.data());
  if (caps_.softwareRasteriser) {
    warmUpVideo_ = CreateTexture(3, 3, TexelFormat::Rgba8, texels.data());
    UpdateTexture(warmUpVideo_, 0, 0, 3, 3, texels.data());  // now it streams, as a video does
  } else {
    warmUpPlanes_.y = CreateTexture(3, 3, TexelFormat::R8, texels.data());
    warmUpPlanes_.u = CreateTexture(3, 3, TexelFormat::R8, texels.data());
    warmUpPlanes_.v = CreateTexture(3, 3, TexelFormat::R8, texels.data());
    UpdateTexture(warmUpPlanes_.y, 0, 0, 3, 3, texels.data());
  }
  glGenFramebuffers(1, &warmUpFbo_);
  glGenRenderbuffers(1, &warmUpColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, warmUpColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWarmUpTargetSize, kWarmUpTargetSize);
  glBindFramebuffer(GL_FRAMEBUFFER, warmUpFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, warmUpColour_);
  BindTarget();
  // In drawing order: the logos' video first, the song's clipped draws last.
  std::vector<WarmUpDraw> order = {
      {0, -1, false, false}, {1, -1, false, false}, {0, -1, false, true}, {1, -1, false, true}};
  for (int mode : kBlendModes)
    for (int picture = 0; picture < kWarmUpPictures; ++picture) order.push_back({mode, picture, false, false});
  order.push_back({0, -1, true, false});  // the song's video, clipped
  order.push_back({0, -1, true, true});
  for (int picture = 0; picture < kWarmUpPictures; ++picture) order.push_back({1, picture, true, false});  // its lanes
  warmUpDraws_.assign(order.rbegin(), order.rend());
  ContinueWarmUp(kWarmUpDrawsFirst);
  if (window_) {
    BlitToWindow();
    BindTarget();
  }
}

void GlRenderDevice::ContinueWarmUp(size_t count) {
  if (warmUpDraws_.empty() || count == 0 || inWarmUp_) return;
  Flush();
  inWarmUp_ = true;
  // The frame's own state, put back afterwards. A clear still waiting for the
  // frame's first draw waits on: the warm-up's target is not the frame's.
  const bool clearBefore = clearPending_;
  clearPending_ = false;
  const int blendBefore = blend_;
  const bool yuvBefore = yuv_;
  const YuvTextures planesBefore = yuvPlanes_;
  const RenderTextureId textureBefore = texture_;
  const bool scissorBefore = scissorEnabled_;
  const ScissorRect scissorRectBefore = scissor_;
  const bool mipmappingBefore = mipmapping_;
  if (mipmapping_) {
    // The set is drawn with the plain sampler, as the device starts.
    mipmapping_ = false;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, warmUpFbo_);
  glViewport(0, 0, kWarmUpTargetSize, kWarmUpTargetSize);
  const RenderVertex triangle[3] = {{-1.0f, -1.0f, 0.0f, 1.0f, 255, 255, 255, 255, 0.0f, 0.0f},
                                    {1.0f, -1.0f, 0.0f, 1.0f, 255, 255, 255, 255, 1.0f, 0.0f},
                                    {-1.0f, 1.0f, 0.0f, 1.0f, 255, 255, 255, 255, 0.0f, 1.0f}};
  // A video drawn at its own size on whole pixels samples without filtering
  // (see BatchMapsVideoOntoPixels, which measures against the frame's
  // viewport): its 3 x 3 texels on 3 x 3 pixels, top row first.
  const float exactX = -1.0f + 6.0f / static_cast<float>(std::max(1, viewport_.width));
  const float exactY = -1.0f + 6.0f / static_cast<float>(std::max(1, viewport_.height));
  const RenderVertex exact[3] = {{-1.0f, -1.0f, 0.0f, 1.0f, 255, 255, 255, 255, 0.0f, 1.0f},
                                 {exactX, -1.0f, 0.0f, 1.0f, 255, 255, 255, 255, 1.0f, 1.0f},
                                 {-1.0f, exactY, 0.0f, 1.0f, 255, 255, 255, 255, 0.0f, 0.0f}};
  for (; count > 0 && !warmUpDraws_.empty(); --count) {
    const WarmUpDraw draw = warmUpDraws_.back();
    warmUpDraws_.pop_back();
    // A rectangle of the small target, in the back buffer's top-down pixels.
    SetScissor(draw.scissor, draw.scissor ? ScissorRect{0, height_ - 2, 2, height_} : ScissorRect{});
    SetBlendMode(draw.blend);
    if (draw.picture >= 0) {
      SetTexture(warmUpPictures_[draw.picture]);
    } else if (warmUpVideo_ != 0) {
      SetTexture(warmUpVideo_);
    } else {
      SetYuvTextures(warmUpPlanes_);
    }
    DrawTriangles(draw.exact ? exact : triangle, 3);
    Flush();
  }
  SetScissor(false, ScissorRect{});
  SetTexture(0);
  inWarmUp_ = false;
  clearPending_ = clearBefore;
  if (warmUpDraws_.empty()) {
    for (RenderTextureId texture : {warmUpPlanes_.y, warmUpPlanes_.u, warmUpPlanes_.v, warmUpVideo_})
      DestroyTexture(texture);
    warmUpVideo_ = 0;
    for (RenderTextureId& picture : warmUpPictures_) {
      DestroyTexture(picture);
      picture = 0;
    }
    warmUpPlanes_ = YuvTextures{};
    glDeleteFramebuffers(1, &warmUpFbo_);
    glDeleteRenderbuffers(1, &warmUpColour_);
    warmUpFbo_ = warmUpColour_ = 0;
  }
  BindTarget();
  ApplyViewport();
  if (mipmappingBefore) {
    mipmapping_ = true;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  }
  SetBlendMode(blendBefore);
  if (yuvBefore) {
    SetYuvTextures(planesBefore);
  } else {
    SetTexture(textureBefore);
  }
  SetScissor(scissorBefore, scissorRectBefore);
}

// --- Batches and frames ----------------------------------------------------

void GlRenderDevice::BlitToWindow() {
  ResolveClear();
  int drawableW = 0, drawableH = 0;
  SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, drawableW, drawableH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  if (scissorEnabled_) glEnable(GL_SCISSOR_TEST);
}

void GlRenderDevice::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void GlRenderDevice::Flush() {
  if (batch_.empty()) return;
  if (!warmUpDraws_.empty() && !inWarmUp_) {
    // The logos draw their video alone; the first frame that draws anything
    // else has the rest of the set made first, so no later screen waits.
    if (yuv_ || BoundTextureStreams()) {
      videoDrawn_ = true;
    } else if (videoDrawn_) {
      std::vector<RenderVertex> pending;
      pending.swap(batch_);
      ContinueWarmUp(warmUpDraws_.size());
      batch_.swap(pending);
    }
  }
  const size_t bytes = batch_.size() * sizeof(RenderVertex);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (bytes > vboBytes_) {
    vboBytes_ = std::max(bytes, static_cast<size_t>(64 * 1024));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.data());
  // A clear under a draw that overwrites all it would is not worth doing.
  if (clearPending_ && BatchCoversViewportOpaquely()) clearPending_ = false;
  ResolveClear();
  if (mipmapping_ && !yuv_) MakeChain(texture_);
  const bool exact = BatchMapsVideoOntoPixels();
  if (exact != exact_) {
    glBindSampler(0, exact ? exactSampler_ : sampler_);
    exact_ = exact;
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  batch_.clear();
  ++drawCalls_;
}

// The video's texture (its picture, or its Y plane) is the one replaced whole
// frame after frame: it has spares to stream through.
bool GlRenderDevice::BoundTextureStreams() const {
  if (texture_ == 0 || texture_ > textures_.size()) return false;
  const TextureSlot& slot = textures_[texture_ - 1];
  return slot.name && slot.spareCount > 0;
}

// A video drawn at its own size on whole pixels (filling a screen of its
// size) has each pixel centre on a texel centre of its picture (of the Y
// plane, when in planes), where linear filtering weighs the neighbours by
// zero: the nearest texel is the same value for much less work. Chroma planes,
// at half size, still fall between their texels and keep their filtering.
// Only a texture that streams (replaced whole, frame after frame) is looked
// at: that is the video, and the other pictures keep the sampler the warm-up
// compiled them with.
bool GlRenderDevice::BatchMapsVideoOntoPixels() const {
  if (batch_.empty() || !BoundTextureStreams()) return false;
  const TextureSlot& video = textures_[texture_ - 1];
  constexpr double kSlack = 1.0 / 1024.0;  // pixels: far below what a filter's weights can tell apart
  const double w0 = batch_.front().w;
  double offsetX = 0.0, offsetY = 0.0;
  for (size_t i = 0; i < batch_.size(); ++i) {
    const RenderVertex& v = batch_[i];
    // Perspective would bend the mapping between the vertices.
    if (v.w != w0 || w0 <= 0.0f) return false;
    const double pixelX = viewport_.x + (v.x / w0 + 1.0) * 0.5 * viewport_.width;
    const double pixelY = viewport_.y + (1.0 - v.y / w0) * 0.5 * viewport_.height;
    const double dx = pixelX - static_cast<double>(v.u) * video.width;
    const double dy = pixelY - static_cast<double>(v.v) * video.height;
    if (i == 0) {
      offsetX = dx, offsetY = dy;
      if (std::abs(dx - std::round(dx)) > kSlack || std::abs(dy - std::round(dy)) > kSlack) return false;
    } else if (std::abs(dx - offsetX) > kSlack || std::abs(dy - offsetY) > kSlack) {
      return false;
    }
  }
  return true;
}

bool GlRenderDevice::BatchCoversViewportOpaquely() const {
  if (batch_.size() < 6 || BlendFactorsForMode(blend_).enabled) return false;
  if (!SameRectangle(clearRect_, viewport_)) return false;
  if (scissorEnabled_ &&
      (scissor_.left > viewport_.x || scissor_.top > viewport_.y || scissor_.right < viewport_.x + viewport_.width ||
       scissor_.bottom < viewport_.y + viewport_.height)) {
    return false;
  }
  // The first two triangles: the two halves of one rectangle, cut along a
  // diagonal, reaching the viewport's edges (-1 and 1 in clip units) or beyond.
  const float w = batch_[0].w;
  if (w <= 0.0f) return false;
  float left = batch_[0].x, right = left, bottom = batch_[0].y, top = bottom;
  for (size_t i = 1; i < 6; ++i) {
    if (batch_[i].w != w) return false;
    left = std::min(left, batch_[i].x), right = std::max(right, batch_[i].x);
    bottom = std::min(bottom, batch_[i].y), top = std::max(top, batch_[i].y);
  }
  if (left > -w || right < w || bottom > -w || top < w) return false;
  int missing[2] = {};  // the corner each triangle leaves out (0..3: bit 0 right, bit 1 top)
  for (size_t t = 0; t < 2; ++t) {
    int corners = 0;
    for (size_t i = t * 3; i < t * 3 + 3; ++i) {
      const RenderVertex& v = batch_[i];
      const bool atSide = v.x == left || v.x == right, atEdge = v.y == bottom || v.y == top;
      if (!atSide || !atEdge) return false;
      corners |= 1 << ((v.x == right ? 1 : 0) | (v.y == top ? 2 : 0));
    }
    if (__builtin_popcount(corners) != 3) return false;
    missing[t] = __builtin_ctz(~corners & 0xF);
  }
  return (missing[0] ^ missing[1]) == 3;  // opposite corners: the same diagonal
}

void GlRenderDevice::BeginScene() {
  drawCalls_ = 0;
  BindTarget();
}

void GlRenderDevice::EndScene() { Flush(); }

void GlRenderDevice::Present() {
  Flush();
  if (window_) {
    if (fbo_) {
      BlitToWindow();
      BindTarget();
    }
    SDL_GL_SwapWindow(window_);
  }
  // After the swap, so the frame just drawn shows before the driver compiles.
  ContinueWarmUp(kWarmUpDrawsPerPresent);
}

// --- Clearing, viewport and blending ---------------------------------------

// Clears the viewport's rectangle, as the game's frame expects, whatever the
// scissor says. The clear waits for the next draw: a song's frame starts with
// its video over the whole screen, and clearing pixels it overwrites at once
// costs a software rasteriser a screen of fill.
void GlRenderDevice::Clear(uint32_t argb) {
  Flush();
  // One of another rectangle is done first; one of the same is replaced.
  if (clearPending_ && !SameRectangle(clearRect_, viewport_)) ResolveClear();
  clearPending_ = true;
  clearColour_ = argb;
  clearRect_ = viewport_;
}

void GlRenderDevice::ResolveClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  ClearNow(clearColour_, clearRect_);
}

// The draws leave the target's alpha alone, so the alpha written here (1)
// stays, and destination alpha reads as opaque.
void GlRenderDevice::ClearNow(uint32_t argb, const Viewport& rect) {
  const int glY = height_ - rect.y - rect.height;
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.x, glY, std::max(0, rect.width), std::max(0, rect.height));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  ApplyScissor();
}

void GlRenderDevice::ApplyViewport() {
  glViewport(viewport_.x, height_ - viewport_.y - viewport_.height, viewport_.width, viewport_.height);
}

void GlRenderDevice::ApplyScissor() {
  if (!scissorEnabled_) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  const int w = std::max(0, scissor_.right - scissor_.left);
  const int h = std::max(0, scissor_.bottom - scissor_.top);
  glScissor(scissor_.left, height_ - scissor_.bottom, w, h);
}

void GlRenderDevice::SetViewport(const Viewport& v) {
  if (v.x == viewport_.x && v.y == viewport_.y && v.width == viewport_.width && v.height == viewport_.height) return;
  Flush();
  viewport_ = v;
  ApplyViewport();
}

void GlRenderDevice::SetScissor(bool enabled, const ScissorRect& r) {
  if (enabled == scissorEnabled_ && (!enabled || r == scissor_)) return;
  Flush();
  scissorEnabled_ = enabled;
  scissor_ = r;
  ApplyScissor();
}

void GlRenderDevice::SetBlendMode(int mode) {
  const BlendFactors now = BlendFactorsForMode(blend_);
  const BlendFactors next = BlendFactorsForMode(mode);
  if (now.enabled == next.enabled && now.source == next.source && now.destination == next.destination) {
    blend_ = mode;
    return;
  }
  Flush();  // under the mode the batch was made with
  blend_ = mode;
  if (next.enabled) {
    glEnable(GL_BLEND);
    glBlendFunc(GlFactor(next.source), GlFactor(next.destination));
  } else {
    glDisable(GL_BLEND);
  }
}

// --- Textures and drawing --------------------------------------------------

GLuint GlRenderDevice::GlName(RenderTextureId texture) const {
  if (texture == 0 || texture > textures_.size()) return white_;
  GLuint name = textures_[texture - 1].name;
  return name ? name : white_;
}

void GlRenderDevice::SetTexture(RenderTextureId texture) {
  if (yuv_) {
    Flush();
    yuv_ = false;
    glUseProgram(program_);
    texture_ = texture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GlName(texture));
    return;
  }
  if (GlName(texture) == GlName(texture_)) {
    texture_ = texture;
    return;
  }
  Flush();
  texture_ = texture;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, GlName(texture));
}

void GlRenderDevice::SetYuvTextures(const YuvTextures& planes) {
  Flush();
  if (!yuv_) glUseProgram(yuvProgram_);
  yuv_ = true;
  yuvPlanes_ = planes;
  texture_ = planes.y;
  const YuvConversion conversion = ConversionFor(planes);
  glUniformMatrix3fv(yuvMatrix_, 1, GL_FALSE, conversion.matrix);
  glUniform3fv(yuvOffset_, 1, conversion.offset);
  const RenderTextureId units[3] = {planes.y, planes.u, planes.v};
  for (int unit = 2; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, GlName(units[unit]));
  }
}

void GlRenderDevice::SetSamplerState(const SamplerState& state) {
  Flush();
  mipmapping_ = state.mipmapping;
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, state.mipmapping ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (caps_.anisotropy) {
    const float a = std::clamp(state.maxAnisotropy, 1.0f, caps_.maxAnisotropy);
    glSamplerParameterf(sampler_, kTextureMaxAnisotropyExt, a);
  }
}

void GlRenderDevice::DrawTriangles(const RenderVertex* vertices, size_t count) {
  batch_.insert(batch_.end(), vertices, vertices + count);
}

RenderTextureId GlRenderDevice::CreateTexture(int width, int height, TexelFormat format, const uint8_t* texels) {
  if (width <= 0 || height <= 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return 0;
  Flush();
  DiscardOldGlErrors();
  GLuint name = 0;
  glGenTextures(1, &name);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GlInternalFormat(format), width, height, 0, GlPixelFormat(format), GL_UNSIGNED_BYTE,
               texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // a picture's chain comes when a mipmapped draw needs it
  ApplyTexelSwizzle(format);
  glBindTexture(GL_TEXTURE_2D, GlName(texture_));
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0;
  }
  TextureSlot slot;
  slot.name = name;
  slot.width = width;
  slot.height = height;
  slot.format = format;
  slot.wantsChain = format != TexelFormat::R8;
  for (size_t i = 0; i < textures_.size(); ++i) {
    if (textures_[i].name == 0) {
      textures_[i] = slot;
      return static_cast<RenderTextureId>(i + 1);
    }
  }
  textures_.push_back(slot);
  return static_cast<RenderTextureId>(textures_.size());
}

void GlRenderDevice::MakeChain(RenderTextureId texture) {
  if (texture == 0 || texture > textures_.size()) return;
  TextureSlot& slot = textures_[texture - 1];
  if (!slot.name || !slot.wantsChain || slot.mipped) return;
  // The texture is the one bound on unit 0 for this draw.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
  glGenerateMipmap(GL_TEXTURE_2D);
  slot.mipped = true;
}

bool GlRenderDevice::MakeSpares(TextureSlot& slot) {
  DiscardOldGlErrors();
  const GLint internal = GlInternalFormat(slot.format);
  const GLenum format = GlPixelFormat(slot.format);
  glActiveTexture(GL_TEXTURE0);
  const size_t copyBytes = static_cast<size_t>(slot.width) * slot.height * TexelBytes(slot.format);
  slot.spareCount =
      static_cast<int>(std::clamp<size_t>(kStreamBytes / std::max<size_t>(copyBytes, 1), 2, kStreamCopies)) - 1;
  for (int i = 0; i < slot.spareCount; ++i) {
    GLuint& spare = slot.spares[i];
    glGenTextures(1, &spare);
    glBindTexture(GL_TEXTURE_2D, spare);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, slot.width, slot.height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    ApplyTexelSwizzle(slot.format);
  }
  if (glGetError() == GL_NO_ERROR) return true;
  for (GLuint& spare : slot.spares) {
    if (spare) glDeleteTextures(1, &spare);
    spare = 0;
  }
  slot.spareCount = 0;
  return false;
}

// Units 0 to 2 hold the planes' current copies again.
void GlRenderDevice::BindPlaneUnits() {
  const RenderTextureId units[3] = {yuvPlanes_.y, yuvPlanes_.u, yuvPlanes_.v};
  for (int unit = 2; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, GlName(units[unit]));
  }
}

void GlRenderDevice::UpdateTexture(RenderTextureId texture, int x, int y, int width, int height,
                                   const uint8_t* texels) {
  if (texture == 0 || texture > textures_.size() || !textures_[texture - 1].name) return;
  TextureSlot& slot = textures_[texture - 1];
  BeginTextureUpdate(slot, x == 0 && y == 0 && width == slot.width && height == slot.height);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GlPixelFormat(slot.format), GL_UNSIGNED_BYTE, texels);
  EndTextureUpdate(slot);
}

bool GlRenderDevice::UpdateTextureByBands(RenderTextureId texture, int width, int height, int bandRows,
                                          const TextureRowsFill& fill) {
  if (texture == 0 || texture > textures_.size() || !textures_[texture - 1].name || bandRows <= 0) return false;
  TextureSlot& slot = textures_[texture - 1];
  if (slot.format != TexelFormat::Rgba8 || width != slot.width || height != slot.height) return false;
  const int band = std::min(bandRows, height);
  const size_t rowBytes = static_cast<size_t>(width) * TexelBytes(TexelFormat::Rgba8);
  bandTexels_.resize(rowBytes * band);
  BeginTextureUpdate(slot, true);
  bool filled = true;
  for (int row = 0; row < height && filled; row += band) {
    const int rows = std::min(band, height - row);
    filled = fill(row, rows, bandTexels_.data());
    if (filled) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, bandTexels_.data());
  }
  EndTextureUpdate(slot);
  return filled;
}

void GlRenderDevice::BeginTextureUpdate(TextureSlot& slot, bool whole) {
  // Batched triangles are drawn with the copy they were given.
  Flush();
  glActiveTexture(GL_TEXTURE0);
  if (whole && (slot.spares[0] || MakeSpares(slot))) {
    // The oldest copy takes the picture and becomes the one drawn.
    const GLuint next = slot.spares[0];
    for (int i = 0; i + 1 < slot.spareCount; ++i) slot.spares[i] = slot.spares[i + 1];
    slot.spares[slot.spareCount - 1] = slot.name;
    slot.name = next;
  }
  glBindTexture(GL_TEXTURE_2D, slot.name);
}

void GlRenderDevice::EndTextureUpdate(TextureSlot& slot) {
  // A texture that changes every frame (video) keeps only its top level:
  // rebuilding the chain each time would cost more than the upload.
  slot.wantsChain = false;
  if (slot.mipped) {
    GLuint copies[kStreamCopies] = {slot.name};
    std::copy(std::begin(slot.spares), std::end(slot.spares), copies + 1);
    for (GLuint copy : copies) {
      if (!copy) continue;
      glBindTexture(GL_TEXTURE_2D, copy);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    slot.mipped = false;
  }
  if (yuv_)
    BindPlaneUnits();
  else
    glBindTexture(GL_TEXTURE_2D, GlName(texture_));
}

void GlRenderDevice::DestroyTexture(RenderTextureId texture) {
  if (texture == 0 || texture > textures_.size() || !textures_[texture - 1].name) return;
  Flush();
  TextureSlot& slot = textures_[texture - 1];
  glDeleteTextures(1, &slot.name);
  for (GLuint spare : slot.spares)
    if (spare) glDeleteTextures(1, &spare);
  slot = TextureSlot();
  if (yuv_ && (texture == yuvPlanes_.y || texture == yuvPlanes_.u || texture == yuvPlanes_.v)) {
    yuv_ = false;
    glUseProgram(program_);
    texture_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
  } else if (texture == texture_) {
    texture_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
  }
}

// --- Reading back ----------------------------------------------------------

bool GlRenderDevice::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>* rgba) {
  if (width <= 0 || height <= 0) return false;
  Flush();
  ResolveClear();
  glFinish();
  DiscardOldGlErrors();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  if (!fbo_) glReadBuffer(GL_BACK);
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  glReadPixels(x, height_ - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  rgba->resize(rows.size());
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int row = 0; row < height; ++row)
    std::memcpy(rgba->data() + row * stride, rows.data() + (height - 1 - row) * stride, stride);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace platform::gl
