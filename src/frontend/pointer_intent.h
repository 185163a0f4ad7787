// PointerIntent: whether the mouse pointer may choose in a menu or list that
// follows it. A pointer resting where it was when the menu came in (where the
// window opened under it, or where the last screen left it) chooses nothing:
// only once it moves, or a mouse button goes down, after the menu came in does
// it pick what lies under it. A keyboard or pad player who never touches the
// mouse therefore always starts on the menu's own first choice.
//
// Every frontend menu that hovers (scene menus, scrolling lists, the message
// box) asks one of these before its pointer test. Main thread only.
#pragma once

#include "app/pad.h"

namespace Frontend {

class PointerIntent {
 public:
  // The menu came in (or came back into focus): the pointer rests.
  void Rest() { live_ = false; }
  // Reads this update of the pad (null: no pad); true once the pointer moved
  // or a mouse button was down since Rest.
  bool Update(const Pad* pad) {
    if (pad && (pad->HasCursorMoved() || pad->IsAcceptFromMouse() || pad->IsBackFromMouse())) live_ = true;
    return live_;
  }

 private:
  bool live_ = false;
};

}  // namespace Frontend
