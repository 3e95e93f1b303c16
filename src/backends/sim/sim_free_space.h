// Simulated free space: a number the script sets.
#pragma once

#include "platform/free_space.h"

namespace orv {

class SimFreeSpace : public FreeSpace {
 public:
  int64_t FreeMegabytes() const override { return megabytes_; }
  void SetFreeMegabytes(int64_t megabytes) { megabytes_ = megabytes; }

 private:
  int64_t megabytes_ = 10240;
};

}  // namespace orv
