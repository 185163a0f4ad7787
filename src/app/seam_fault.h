// Faults at the frameworks' seams: wiring that a developer got wrong, such as
// a second screen of one name, a change to a screen nobody registered, a screen
// told to leave before it entered, or a Lua state used off the main thread.
//
// Each is reported with its message on stdout and the caller takes its safe
// fallback (the screen is not registered, the change is refused, the run
// fails). A Debug build then stops with the fix spelled out on stderr, so the
// fault is found where it was made rather than as a screen that silently never
// shows; release builds print and carry on.
#pragma once

// Prints `message` and a newline on stdout. When stops are on, then prints
// "Seam fault: <message>" and "Fix: <fix>" on stderr and aborts.
void ReportSeamFault(const char* message, const char* fix);

// Stops are on in a Debug build and off in a release build.
bool SeamFaultsStop();

// Turns the stops off while it lives, so a Debug build can test the release
// fallback. Main thread only; scopes nest.
class SeamFaultsKeepGoing {
 public:
  SeamFaultsKeepGoing();
  ~SeamFaultsKeepGoing();
  SeamFaultsKeepGoing(const SeamFaultsKeepGoing&) = delete;
  SeamFaultsKeepGoing& operator=(const SeamFaultsKeepGoing&) = delete;

 private:
  bool previous_;
};
