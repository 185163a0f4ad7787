#include "render/video_wait_prompt.h"

#include <cstdio>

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
  // Copied through "%s": the string is text to show, never a format.
  char text[512];
  snprintf(text, sizeof text, "%s", GetString(kVideoWaitPromptString));
  float width = MeasureText(style, text);
  if (width > 0.0f) {
    DrawTextString(kVideoWaitPromptCentreX - width / 2.0f, kVideoWaitPromptTop, 0, width + 1.0f,
                   style.GetLineHeight() * 2.0f, text, style, 0);
  }
  SetBlendMode(previous);
  EndScene();
  CountFrame();
  PresentFrame();
}
