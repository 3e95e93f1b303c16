/*
 * Checks the address, starts the opener with posix_spawnp and reports the outcome as a Status. The
 * child is then either reaped on a detached thread or waited for and judged by its exit.
 */
#include "backends/linux/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace orv {

Status UrlOpener::Open(const std::string& address) const {
  if (address.empty()) return Status::Failure("open: empty address");
  if (address.front() == '-') return Status::Failure("open: refused '" + address + "': it would pass as an option");
  // C arguments end at the first NUL, so the program would receive a shortened address.
  if (address.find('\0') != std::string::npos) return Status::Failure("open: refused an address holding a NUL byte");

  std::string program = options_.program;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) return Status::Failure("open: cannot start " + program + ": " + std::strerror(error));

  // Success on this path means only that the program started; its exit status is discarded.
  if (!options_.waitForExit) {
    // Reap the opener whenever it ends, without holding up the interface thread.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return {};
  }
  int status = 0;
  // A signal can interrupt the wait, in which case it is simply repeated.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return Status::Failure("open: lost " + program + ": " + std::strerror(errno));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Status::Failure("open: " + program + " failed on '" + address + "'");
  return {};
}

}  // namespace orv
