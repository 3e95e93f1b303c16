/*
 * Runs ContentServer on a real local port and talks to it over plain sockets, so that paths arrive
 * exactly as written. The fixture builds a site folder with a secret file beside it and links that
 * lead inside and outside, then starts the server. Connect and Fetch are the client side, and
 * StatusOf picks the status out of the raw answer. The remaining tests cover a missing folder, a
 * taken port and the parsing of fault names.
 */
#include "backends/linux/content_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Returns a connected socket that the caller must close, or -1 when the connection fails.
int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  // A receive that waits longer than 3 s fails instead of blocking, so a silent server cannot hang
  // the test.
  timeval limit{.tv_sec = 3, .tv_usec = 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// The whole answer to `target` sent as it is, with no client tidying the path; empty on no answer.
std::string Fetch(int port, const std::string& target) {
  int fd = Connect(port);
  if (fd < 0) return {};
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", answer;
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    char buffer[4096];
    // Reads until the server closes the connection (0) or the receive fails or times out (-1);
    // what arrived before that is still returned.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
  }
  ::close(fd);
  return answer;
}

// The status follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 404 ..." gives 404. An
// answer too short to hold a status counts as 0, which matches no expected one.
int StatusOf(const std::string& answer) { return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0; }

class ServedFolder : public testing::Test {
 protected:
  void SetUp() override {
    fs::path dir = temp.Path();
    // The root lies one level below the temporary folder, so "/../secret.txt" would really reach
    // the secret file if the server followed it.
    root = dir / "site";
    fs::create_directories(root / "OrvantaSelu/PDF");
    std::ofstream(root / "OrvantaSelu/PDF/Brochure 1.pdf") << "brochure";
    std::ofstream(dir / "secret.txt") << "secret";
    fs::create_symlink(dir / "secret.txt", root / "OrvantaSelu/leak.txt");
    fs::create_directory_symlink(dir, root / "OrvantaSelu/up");
    // A relative link is resolved from the folder that holds it, so this one stays within the root
    // and must be served, unlike the two above.
    fs::create_symlink("PDF/Brochure 1.pdf", root / "OrvantaSelu/inside.pdf");
    server = std::make_unique<ContentServer>(ServeOptions{.root = root.string(), .headTimeout = std::chrono::seconds(2)});
    ASSERT_TRUE(server->Start()) << server->Error();
  }

  test::TempFolder temp;
  fs::path root;
  std::unique_ptr<ContentServer> server;
};

TEST_F(ServedFolder, EveryPathStaysInsideTheFolder) {
  struct Case {
    std::string target;
    int status;
  };
  // Paths that are malformed or try to climb, plain or percent-encoded, get 400. Well-formed paths
  // that lead to a folder, to nothing or out through a link get 404, so a link to the outside
  // answers with the same status as a missing file.
  const Case cases[] = {
      {"/OrvantaSelu/PDF/Brochure%201.pdf", 200},
      {"/OrvantaSelu/PDF/Brochure%201.pdf?v=2", 200},
      {"/OrvantaSelu/inside.pdf", 200},
      {"//etc/hostname", 400},
      {"/OrvantaSelu//PDF/Brochure%201.pdf", 400},
      {"/../secret.txt", 400},
      {"/OrvantaSelu/%2e%2e/%2E%2E/secret.txt", 400},
      {"/OrvantaSelu/..%2f..%2fsecret.txt", 400},
      {"/%2fetc%2fhostname", 400},
      {"/OrvantaSelu/./PDF/Brochure%201.pdf", 400},
      {"/OrvantaSelu/PDF/Brochure%201.pdf%00", 400},
      {"/OrvantaSelu/%zz", 400},
      {"http://127.0.0.1/etc/hostname", 400},
      {"/OrvantaSelu/leak.txt", 404},
      {"/OrvantaSelu/up/secret.txt", 404},
      {"/OrvantaSelu/PDF", 404},
      {"/OrvantaSelu/missing.pdf", 404},
  };
  for (const Case& c : cases) {
    std::string answer = Fetch(server->Port(), c.target);
    EXPECT_EQ(StatusOf(answer), c.status) << c.target;
    // Several of the targets contain "secret" themselves, so this also fails if an error answer
    // repeats the requested path.
    EXPECT_EQ(answer.find("secret"), std::string::npos) << c.target;
    // The blank line that ends the headers must be followed by exactly the file's text, with
    // nothing before or after it.
    if (c.status == 200) EXPECT_TRUE(answer.ends_with("\r\n\r\nbrochure")) << c.target;
  }
}

// Clients that connect and send nothing, or a byte now and then, neither hold a place for long
// nor keep others from being answered.
TEST_F(ServedFolder, IdleAndTricklingClientsLeaveRequestsServed) {
  std::vector<int> idle;
  for (int i = 0; i < 100; ++i) idle.push_back(Connect(server->Port()));
  std::vector<int> trickling;
  for (int i = 0; i < 20; ++i) {
    trickling.push_back(Connect(server->Port()));
    ::send(trickling.back(), "GET /", 5, MSG_NOSIGNAL);
  }
  // Each round sends one more byte on all 20 unfinished requests, then expects a complete request
  // from a new client to be answered while the 100 idle ones are still connected.
  for (int i = 0; i < 3; ++i) {
    for (int fd : trickling) ::send(fd, "a", 1, MSG_NOSIGNAL);
    EXPECT_EQ(StatusOf(Fetch(server->Port(), "/OrvantaSelu/PDF/Brochure%201.pdf")), 200) << "request " << i;
  }
  // At the head timeout (2 s, within the client's 3 s) an idle client is let go, not kept.
  char buffer[256];
  // An orderly close gives 0 and an answer gives more; only an error, such as the client's own 3 s
  // timeout, gives -1.
  EXPECT_GE(::recv(idle.back(), buffer, sizeof buffer, 0), 0);
  for (int fd : idle) ::close(fd);
  for (int fd : trickling) ::close(fd);
}

TEST(ContentServer, RefusesAMissingFolder) {
  ContentServer server({.root = "/nonexistent-folder"});
  EXPECT_FALSE(server.Start());
  EXPECT_EQ(server.Error(), "Serve: /nonexistent-folder is not a folder");
}

TEST(ContentServer, ParsesFaultNames) {
  struct Case {
    const char* text;
    // Holds no value for texts that must be refused. Status numbers are tried at the upper edge,
    // 599 against 600, and names are case-sensitive.
    std::optional<Fault::Kind> kind;
    int status;
  };
  const Case cases[] = {
      {"none", Fault::Kind::None, 0},
      {"drop", Fault::Kind::Drop, 0},
      {"slow", Fault::Kind::Slow, 0},
      {"stall", Fault::Kind::Stall, 0},
      {"404", Fault::Kind::Status, 404},
      {"599", Fault::Kind::Status, 599},
      {"200", {}, 0},
      {"600", {}, 0},
      {"50x", {}, 0},
      {"", {}, 0},
      {"Drop", {}, 0},
  };
  for (auto& c : cases) {
    auto fault = ParseFault(c.text);
    // Stops here on a mismatch, because the kind is dereferenced below once a fault was parsed.
    ASSERT_EQ(fault.has_value(), c.kind.has_value()) << c.text;
    if (!fault) continue;
    EXPECT_EQ(fault->kind, *c.kind) << c.text;
    EXPECT_EQ(fault->status, c.status) << c.text;
  }
}

TEST(ContentServer, TakenPortIsReported) {
  ContentServer first({.root = "."});
  ASSERT_TRUE(first.Start()) << first.Error();
  // Asks for the port the first server actually got, and the first is still running, so the clash
  // does not depend on a fixed number.
  ContentServer second({.root = ".", .port = first.Port()});
  EXPECT_FALSE(second.Start());
  EXPECT_NE(second.Error().find(std::to_string(first.Port())), std::string::npos) << second.Error();
  EXPECT_EQ(first.BaseAddress(), "http://127.0.0.1:" + std::to_string(first.Port()));
}

}  // namespace
}  // namespace orv
