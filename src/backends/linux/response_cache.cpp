/*
 * Keeps response bodies with their validators in the order they were stored, at most one entry for
 * an address. Store drops the old entry before adding the new one at the back, then evicts from
 * the front; bytes_ has to follow each insertion and removal, as eviction relies on it.
 */
#include "backends/linux/response_cache.h"

#include <algorithm>

#include "backends/linux/header_validator.h"

namespace orv {

// The pointer holds until that entry is forgotten, replaced or evicted; changes to other entries
// leave it valid.
const ResponseCache::Entry* ResponseCache::Find(const std::string& url) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.url == url; });
  return it == entries_.end() ? nullptr : &*it;
}

std::vector<std::string> ResponseCache::Conditions(const std::string& url) const {
  std::vector<std::string> headers;
  if (const Entry* e = Find(url)) {
    if (!e->etag.empty()) headers.push_back("If-None-Match: " + e->etag);
    if (!e->lastModified.empty()) headers.push_back("If-Modified-Since: " + e->lastModified);
  }
  return headers;
}

void ResponseCache::Forget(const std::string& url) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.url == url; });
  if (it == entries_.end()) return;
  bytes_ -= it->body.size();
  entries_.erase(it);
}

void ResponseCache::Store(const std::string& url, const std::string& etag, const std::string& lastModified,
                          const std::vector<uint8_t>& body) {
  Forget(url);
  std::string keptEtag = IsKeepableValidator(etag) ? etag : "";
  std::string keptDate = IsKeepableValidator(lastModified) ? lastModified : "";
  // A body above the whole limit would push out everything, itself included.
  if ((keptEtag.empty() && keptDate.empty()) || body.size() > maxBytes_) return;
  entries_.push_back({url, std::move(keptEtag), std::move(keptDate), body});
  bytes_ += body.size();
  // With a limit of 8 MiB, adding 3 to entries of 5 and 2 makes 10, so the 5 goes and 5 remain.
  while (bytes_ > maxBytes_ || entries_.size() > maxEntries_) {
    bytes_ -= entries_.front().body.size();
    entries_.pop_front();
  }
}

}  // namespace orv
