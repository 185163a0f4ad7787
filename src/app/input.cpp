#include "app/input.h"

#include "app/clock.h"
#include "platform/input.h"

namespace {

platform::InputDevices* g_devices = nullptr;
bool g_controllerPresent = false;
Pad* g_pad = nullptr;                  // pad 0, owned
float g_inputSuppressionTimer = 0.0f;  // seconds
float g_inputHoldTimer = 0.0f;         // seconds

}  // namespace

void SetInputWindow() {}

void InitInput(platform::InputDevices& devices) {
  if (g_pad != nullptr) ShutdownInput();
  g_devices = &devices;
  g_devices->Open();
  g_controllerPresent = g_devices->ControllerPresent();
  g_pad = new Pad(0);
  g_inputHoldTimer = 0.0f;  // a new pad has nothing to hold
}

void InitInputAndPad(platform::InputDevices& devices) {
  InitInput(devices);
  g_pad->SetStickMode(0, StickMode::Directions);
}

void ShutdownInput() {
  if (g_devices != nullptr) g_devices->Close();
  g_devices = nullptr;
  g_controllerPresent = false;
  delete g_pad;
  g_pad = nullptr;
}

void UpdateInputs() { UpdateInputs(GetFrameDelta()); }

void UpdateInputs(float frameDelta) {
  if (g_pad == nullptr || g_devices == nullptr) return;  // frames may run before the input layer exists
  g_pad->Update(*g_devices, g_controllerPresent, frameDelta);
  if (g_inputSuppressionTimer > 0.0f) g_pad->Clear();
  g_inputSuppressionTimer -= frameDelta;
  if (g_inputHoldTimer > 0.0f) {
    // Nothing is pressed for anyone yet; the key press stays first in line.
    g_pad->HoldBackKeyPress();
    g_pad->ClearPressed(~0u);
  }
  g_inputHoldTimer -= frameDelta;
}

Pad* GetPad(int index) {
  if (index > 0) return nullptr;  // only pad 0 exists
  return g_pad;
}

int FindConnectedPad(int start) { return (start <= 0 && g_pad != nullptr && g_pad->IsConnected()) ? 0 : -1; }

int GetPadCount() { return 1; }

void SetBlockedButtonsAllPads(uint32_t mask) {
  if (g_pad != nullptr) g_pad->SetBlocked(mask);
}

int32_t GetMouseWheelDelta() { return g_pad != nullptr ? g_pad->GetMouseWheelDelta() : 0; }

void SetInputSuppressionTimer(float seconds) { g_inputSuppressionTimer = seconds; }

float GetInputSuppressionTimer() { return g_inputSuppressionTimer; }

void SetInputHoldTimer(float seconds) {
  g_inputHoldTimer = seconds;
  // As suppression's clear does: buttons a silent box blocked are live again
  // for the screen that follows it.
  if (g_pad != nullptr) g_pad->SetBlocked(0);
}

float GetInputHoldTimer() { return g_inputHoldTimer; }
