// orvanta: the app. With --headless it runs a script against simulated device services.
#include <iostream>

#include "host/headless_app.h"
#include "host/host_options.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = orv::ParseHostOptions({argv + 1, argv + argc}, &error);
  if (!options) {
    std::cerr << "orvanta: " << error << "\n" << orv::kHostUsage;
    return 2;
  }
  if (!options->headless) {
    std::cerr << "orvanta: this build has no window host yet; run with --headless --script FILE\n" << orv::kHostUsage;
    return 2;
  }
  return orv::RunHeadless(*options);
}
