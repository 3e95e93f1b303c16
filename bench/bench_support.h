// What several benchmarks share: this process's memory figures from /proc, and test files of
// incompressible bytes (so no layer can shrink what a transfer carries).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv::bench {

// A field of /proc/self/status in kB (VmHWM, VmRSS); -1 when it cannot be read.
inline int64_t StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atoll(line.c_str() + n + 1);
  return -1;
}

// Lets VmHWM measure from now on; false where the kernel does not offer it.
inline bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

inline bool WriteIncompressibleFile(const std::filesystem::path& file, int megabytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int mb = 0; mb < megabytes && out; ++mb) {
    for (auto& word : block) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      word = x;
    }
    out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * sizeof(uint64_t)));
  }
  out.flush();
  return bool(out);
}

}  // namespace orv::bench
