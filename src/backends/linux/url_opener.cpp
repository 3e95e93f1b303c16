/*
 * Starts the opener program and turns its exit into an answer. Open answers at once when it
 * refuses an address or cannot start the program; otherwise a detached thread waits in AwaitExit
 * and finishes the OpenState it shares with the returned request, so neither has to outlive the
 * other.
 */
#include "backends/linux/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace orv {
namespace {

void AwaitExit(pid_t pid, std::string program, std::shared_ptr<OpenState> state) {
  int status = 0;
  // Waiting also reaps the child, so no zombie stays behind; an interrupted wait is taken up
  // again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return state->Finish(OpenOutcome::Failed, "open: lost " + program + ": " + std::strerror(errno));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return state->Finish(OpenOutcome::Opened);
  if (WIFEXITED(status) && WEXITSTATUS(status) == UrlOpener::kNoHandlerExit)
    return state->Finish(OpenOutcome::NoHandler, "open: " + program + " found no application for it");
  std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status));
  state->Finish(OpenOutcome::Failed, "open: " + program + " failed with " + how);
}

}  // namespace

OpenRequest UrlOpener::Open(const std::string& address) const {
  if (address.empty()) return OpenRequest::Answered(OpenOutcome::Refused, "open: empty address");
  if (address.front() == '-')
    return OpenRequest::Answered(OpenOutcome::Refused, "open: refused '" + address + "': it would pass as an option");
  // An argument ends at its first NUL, so the program would receive a shortened address.
  if (address.find('\0') != std::string::npos)
    return OpenRequest::Answered(OpenOutcome::Refused, "open: refused an address holding a NUL byte");

  std::string program = options_.program;
  // argv takes writable strings, hence the copies.
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    // posix_spawnp returns the error number itself instead of setting errno.
    OpenOutcome outcome = error == ENOENT || error == EACCES ? OpenOutcome::NoHandler : OpenOutcome::Failed;
    return OpenRequest::Answered(outcome, "open: cannot start " + program + ": " + std::strerror(error));
  }
  auto state = std::make_shared<OpenState>();
  // The thread gets its own copies, as the locals here are gone long before the program exits.
  std::thread(AwaitExit, pid, program, state).detach();
  return OpenRequest(std::move(state));
}

}  // namespace orv
