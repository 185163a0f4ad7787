// Starting another program from a test (the built game, xdotool) with an
// environment of the test's choosing.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Starts argv[0] (a full path) with the current environment minus the names in
// `unset`, plus `set` ("NAME=value", replacing the same names). stdout goes to
// `out` when given, stderr with it when `withErrors`; the program starts in
// `folder` when given. -1 when it cannot start.
pid_t SpawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                   const std::vector<std::string>& unset = {}, const std::string& out = "", bool withErrors = false,
                   const std::string& folder = "");

}  // namespace testing_support
