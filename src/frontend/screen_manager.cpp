/*
 * Keeps a borrowed list of screens in registration order, plus two pointers: current_ and
 * pending_. Navigation calls only set pending_, stamp the target's entered-from link and its back
 * flag. Update does the swap: it marks the old screen Gone, then the new one Entering, then
 * updates it. GoBack follows the entered-from link stamped by SetPendingScreen, so each call walks
 * one step back along the forward path. TakesInput reads the same two pointers to refuse input
 * while a swap is queued.
 */
#include "frontend/screen_manager.h"

#include <cstdio>
#include <string>

#include "app/seam_fault.h"
#include "frontend/screen.h"

namespace Frontend {

int ScreenManager::AddScreen(Screen* screen) {
  if (!screen) {
    std::printf("A null screen cannot be registered\n");
    return -1;
  }
  // The duplicate check is a linear scan with an exact string compare.
  if (FindScreen(screen->GetName())) {
    ReportSeamFault(("Duplicate screen name : " + screen->GetName()).c_str(),
                    "every screen needs a name of its own (exact case): rename the row of "
                    "src/frontend/registry/screen_table.cpp, or the screen made at run time, that repeats it");
    return -1;
  }
  screens_.push_back(screen);
  // The index is the position in screens_, which only grows until Clear; the third screen added
  // gets 2.
  return static_cast<int>(screens_.size()) - 1;
}

Screen* ScreenManager::FindScreen(const std::string& name) const {
  for (Screen* screen : screens_)
    if (screen->GetName() == name) return screen;
  return nullptr;
}

Screen* ScreenManager::GetScreen(int index) const {
  if (index < 0 || index >= GetScreenCount()) return nullptr;
  return screens_[static_cast<size_t>(index)];
}

bool ScreenManager::GoToScreen(const std::string& name) {
  Screen* screen = FindScreen(name);
  if (!screen) {
    ReportSeamFault(("There is no screen " + name + " to go to").c_str(), kUnknownScreenFix);
    return false;
  }
  return SetPendingScreen(screen);
}

bool ScreenManager::SetPendingScreen(Screen* screen) {
  if (!screen) return false;
  // The current screen as its own next one would exit for ever.
  if (screen == current_) {
    std::printf("Screen %s cannot follow itself\n", screen->GetName().c_str());
    return false;
  }
  // The stamp is taken now, not at Update, so two requests in one frame both record the screen
  // actually being left.
  screen->SetEnteredFrom(current_);
  pending_ = screen;
  screen->SetBack(false);
  return true;
}

bool ScreenManager::GoBack() {
  Screen* previous = current_ ? current_->GetEnteredFrom() : nullptr;
  if (!previous || previous == current_) {
    std::printf("There is no screen to go back to\n");
    return false;
  }
  pending_ = previous;
  // The entered-from link of previous is left as it was, so a second GoBack goes one step further
  // back.
  previous->SetBack(true);
  return true;
}

void ScreenManager::Update(float dt) {
  // pending_ is never reset after the swap; the inequality turns later frames into no-ops until a
  // new request.
  if (pending_ && pending_ != current_) {
    if (current_) current_->SetState(ScreenState::Gone);
    current_ = pending_;
    current_->SetState(ScreenState::Entering);
  }
  if (current_) current_->Update(dt);
}

bool ScreenManager::TakesInput() const {
  const bool replaced = pending_ && pending_ != current_;
  return current_ && !replaced && current_->GetState() == ScreenState::Active;
}

void ScreenManager::Render() {
  if (current_) current_->Render();
}

void ScreenManager::PauseAll() {
  for (Screen* screen : screens_) screen->OnPause();
}

void ScreenManager::ResumeAll() {
  for (Screen* screen : screens_) screen->OnResume();
}

void ScreenManager::CreateDeviceResourcesAll() {
  for (Screen* screen : screens_) screen->CreateDeviceResources();
}

// Only the pointers are dropped; the screens stay with their owner.
void ScreenManager::Clear() {
  screens_.clear();
  current_ = nullptr;
  pending_ = nullptr;
}

}  // namespace Frontend
