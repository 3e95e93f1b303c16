/*
 * Worker threads take jobs from one queue under a mutex and sleep on a condition variable while it
 * is empty.
 */
#include "backends/linux/decode_pool.h"

#include <algorithm>

namespace orv {

DecodePool::DecodePool(unsigned workers) {
  // Zero workers would leave jobs queued forever, so there is at least one.
  for (unsigned i = 0; i < std::max(workers, 1u); ++i)
    threads_.emplace_back([this] {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock lock(mutex_);
          wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
          // Stopping alone does not end a worker; the queue must also be empty, which is how the
          // destructor finishes the jobs already given.
          if (jobs_.empty()) return;
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
        // Run without the lock, so other workers can take jobs meanwhile.
        job();
      }
    });
}

DecodePool::~DecodePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

DecodePool& DecodePool::Shared() {
  static DecodePool pool(std::max(std::thread::hardware_concurrency(), 1u));
  return pool;
}

void DecodePool::Run(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

}  // namespace orv
