#include "render/video_wait_prompt.h"

#include "data/font_layout.h"
#include "data/strings.h"
#include "render/renderer2d.h"
#include "render/text.h"

void DrawVideoWaitPrompt() {
  BeginScene();
  ClearScreen();
  int previous = GetBlendMode();
  SetBlendMode(kBlendAlpha);
  TextStyle style;
  style.size = kVideoWaitPromptSize;
  style.colour = 0xFFFFFFFFu;
  // The text is laid out in a box, so each of its lines is centred by itself
  // (measured as one line, a two-line text ran off the left edge) and a long
  // line breaks rather than leaving the screen.
  const char* text = GetString(kVideoWaitPromptString);
  if (text && *text) {
    DrawTextString(kVideoWaitPromptMargin, kVideoWaitPromptTop, 0, kLayoutWidth - 2.0f * kVideoWaitPromptMargin,
                   kLayoutHeight - kVideoWaitPromptTop, text, style, kTextCentreX);
  }
  SetBlendMode(previous);
  EndScene();
  CountFrame();
  PresentFrame();
}
