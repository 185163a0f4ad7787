/*
 * Starts a child process with posix_spawn. The environment is built from the current one, with
 * names dropped and added. Standard output can be sent to a file, with standard error optionally
 * joined to it, and the child can be started in a chosen folder. It returns the child's pid, or -1
 * when posix_spawn fails.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

pid_t SpawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                   const std::vector<std::string>& unset, const std::string& out, bool withErrors,
                   const std::string& folder) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool drop = false;
    // An entry is dropped when it starts with a listed name followed by '='; for example, unset
    // {"HOME"} drops "HOME=/root" but not "HOMEDIR=x".
    for (const std::string& name : unset) drop |= entry.rfind(name + "=", 0) == 0;
    // Inherited entries sharing a name with a `set` entry are dropped, so the appended value is
    // the only one; {"LANG=C"} removes the inherited "LANG=...".
    for (const std::string& kv : set) drop |= entry.rfind(kv.substr(0, kv.find('=') + 1), 0) == 0;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  std::vector<char*> envp, args;
  // envp and args point into the strings of env and argvCopy, so neither vector may change before
  // posix_spawn has run.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (std::string& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The dup2 action runs after the open action, so stderr becomes a copy of the file just opened
    // on stdout.
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  // posix_spawn does not search PATH, so args[0] has to be a full path; a non-zero rc is an error
  // number and is reported as -1.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace testing_support
