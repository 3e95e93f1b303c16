// nginx serving a folder on a loopback port for one test or benchmark: the repository's config
// (tools/nginx/nginx.conf) copied into a temporary prefix folder with the port, the root and
// optionally TLS and a rate limit put in, started in the foreground and stopped by its PID.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orv::test {

struct NginxOptions {
  std::string root;      // the folder served
  std::string certFile;  // with keyFile: HTTPS instead of HTTP
  std::string keyFile;
  std::string limitRate;  // nginx's limit_rate per connection, "64k"; empty: none
};

class NginxServer {
 public:
  // The nginx program, or empty when it is not installed.
  static std::string Program() {
    for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx"})
      if (::access(p, X_OK) == 0) return p;
    return {};
  }

  NginxServer() = default;
  ~NginxServer() { Stop(); }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // Empty on success, else what went wrong with nginx's own words.
  std::string Start(const NginxOptions& options) {
    std::string program = Program();
    if (program.empty()) return "nginx is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-nginx-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return "cannot make a prefix folder";
    prefix_ = pattern;
    port_ = FreePort();
    std::string config = Config(options);
    if (config.empty()) return "cannot read " ORVANTA_NGINX_CONF;
    std::ofstream(prefix_ / "nginx.conf") << config;
    std::string log = (prefix_ / "stderr.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string p = prefix_.string(), c = (prefix_ / "nginx.conf").string();
    std::vector<const char*> argv{program.c_str(), "-p", p.c_str(), "-c", c.c_str(), "-e", "stderr", nullptr};
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = 0;
      return "cannot start " + program;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (Accepts()) return {};
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return "nginx ended: " + ReadAll(log);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return "nginx did not listen: " + ReadAll(log);
  }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = 0;
    }
    if (!prefix_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(prefix_, ec);
      prefix_.clear();
    }
  }

  int Port() const { return port_; }
  std::string BaseAddress(bool tls = false) const {
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }

 private:
  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }

  std::string Config(const NginxOptions& o) const {
    std::string text = ReadAll(ORVANTA_NGINX_CONF);
    if (text.empty()) return {};
    std::string listen = "listen 127.0.0.1:" + std::to_string(port_);
    if (!o.certFile.empty())
      listen += " ssl;\n    ssl_certificate " + o.certFile + ";\n    ssl_certificate_key " + o.keyFile;
    if (!o.limitRate.empty()) listen += ";\n    limit_rate " + o.limitRate;
    Replace(text, "listen 127.0.0.1:8080", listen);
    Replace(text, "root content;", "root " + std::filesystem::absolute(o.root).string() + ";");
    // A master started as root would hand the work to "nobody", who cannot read our folders.
    if (::geteuid() == 0) Replace(text, "daemon off;", "daemon off;\nuser root;");
    return text;
  }

  bool Accepts() const {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
  }

  static int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    return ntohs(a.sin_port);
  }

  std::filesystem::path prefix_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace orv::test
