// The OpenGL 3.3 core context on the game window. Main thread only: no other
// thread ever touches GL.
#pragma once

namespace platform {

// Creates the context on the game window (which must exist) and makes it current.
bool CreateRenderContext();
void DestroyRenderContext();
bool HasRenderContext();
// Clears the back buffer to black and presents it.
void ClearAndPresentBlack();

}  // namespace platform
