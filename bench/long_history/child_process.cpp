/*
 * Runs this same executable again with other arguments, reads its standard output through a pipe
 * to the end and parses it into a map, and turns options back into flags so that a child works
 * from the same settings.
 */
#include "long_history/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

namespace tavrel::core::long_history {

std::map<std::string, std::string> run_child(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  static std::string self = fs::read_symlink("/proc/self/exe").string();
  argv.push_back(self.data());
  // execv takes writable pointers, so they point into this copy, which must stay unchanged until
  // the call.
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) fail("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    execv(self.c_str(), argv.data());
    std::_Exit(127);
  }
  // While the parent held this end open, its read would never see the end of the output.
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  // Drained before waitpid, or a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(args.front().c_str());
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  std::string key, value;
  while (lines >> key >> value) values[key] = value;
  return values;
}

std::vector<std::string> option_args(const Options& o) {
  return {"--size=" + std::to_string(o.size), "--seed=" + std::to_string(o.seed),
          "--saves=" + std::to_string(o.saves_lo) + "-" + std::to_string(o.saves_hi),
          "--reps=" + std::to_string(o.reps)};
}

}  // namespace tavrel::core::long_history
