/*
 * Runs curl as a child process, collects its printed transfer time through a pipe, then adds the
 * time the parent needs to fsync the downloaded file.
 */
#include "curl_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

namespace orv::bench {
namespace {

bool FlushFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

double CurlDownload(const std::string& url, const std::filesystem::path& out) {
  // Named so the pointer stored in argv stays valid until the spawn.
  std::string outPath = out.string();
  // --fail turns HTTP error statuses into a nonzero exit, which is rejected below.
  std::vector<const char*> argv{"curl",    "--silent", "--show-error",    "--fail",        "--noproxy", "*",
                                "--output", outPath.c_str(), "--write-out", "%{time_total}", url.c_str(), nullptr};
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "curl", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string printed;
  char buffer[256];
  // Ends at end of file, which needs the parent's own write end closed first; otherwise read would
  // block forever.
  for (ssize_t n; spawned == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  double transfer = std::atof(printed.c_str());
  auto flushStart = std::chrono::steady_clock::now();
  // atof gives 0 for unreadable output, so that counts as failure. A printed 0.50 and a 0.20 s
  // flush return 0.70.
  if (transfer <= 0 || !FlushFile(out)) return -1;
  return transfer + std::chrono::duration<double>(std::chrono::steady_clock::now() - flushStart).count();
}

}  // namespace orv::bench
