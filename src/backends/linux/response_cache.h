// The bodies of lists fetched earlier in this run, with their validators, so that fetching a list
// again asks the server conditionally (If-None-Match, If-Modified-Since) and an answer of 304
// gives the body kept here. Bounded in entries and bytes; the oldest go first. Used by the HTTP
// client's I/O thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace orv {

class ResponseCache {
 public:
  struct Entry {
    std::string url;
    std::string etag;
    std::string lastModified;
    std::vector<uint8_t> body;
  };

  explicit ResponseCache(size_t maxBytes = 8 << 20, size_t maxEntries = 256)
      : maxBytes_(maxBytes), maxEntries_(maxEntries) {}

  const Entry* Find(const std::string& url) const;
  // The request headers that make a fetch of `url` conditional; none when nothing is kept for it.
  std::vector<std::string> Conditions(const std::string& url) const;
  // Keeps a successful answer that carries a validator fit to be sent back (header_validator.h);
  // one without forgets what was kept.
  void Store(const std::string& url, const std::string& etag, const std::string& lastModified,
             const std::vector<uint8_t>& body);
  void Forget(const std::string& url);

 private:
  std::list<Entry> entries_;  // oldest first
  size_t bytes_ = 0;
  const size_t maxBytes_;
  const size_t maxEntries_;
};

}  // namespace orv
