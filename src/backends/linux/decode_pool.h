// The workers that decode package images off the interface thread: one per core of the machine,
// shared by every package. Jobs run in the order they were given; a job must not wait for
// another job.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orv {

class DecodePool {
 public:
  explicit DecodePool(unsigned workers);
  ~DecodePool();  // finishes the jobs already given
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  static DecodePool& Shared();  // sized to the machine's cores
  unsigned Workers() const { return unsigned(threads_.size()); }
  void Run(std::function<void()> job);

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace orv
