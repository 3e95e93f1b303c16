// orvanta: the app in a window, or with --headless a script against simulated device services.
#include <iostream>

#include "host/headless_app.h"
#include "host/host_options.h"
#include "host/window_app.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = orv::ParseHostOptions({argv + 1, argv + argc}, &error);
  if (!options) {
    std::cerr << "orvanta: " << error << "\n" << orv::kHostUsage;
    return 2;
  }
  if (options->help) {
    std::cout << orv::kHostUsage;
    return 0;
  }
  return options->headless ? orv::RunHeadless(*options) : orv::RunWindow(*options);
}
