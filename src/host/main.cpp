// orvanta: the app in a window, or with --headless a script against simulated device services.
#include <iostream>

#include "host/headless_app.h"
#include "host/host_option_checks.h"
#include "host/host_options.h"
#include "host/window_app.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = orv::ParseHostOptions({argv + 1, argv + argc}, &error);
  if (options && options->printOnly.empty()) error = orv::CheckHostOptions(*options);
  if (!error.empty()) {
    std::cerr << "orvanta: " << error << "\n";
    return 2;
  }
  if (!options->printOnly.empty()) {
    std::cout << options->printOnly;
    return 0;
  }
  return options->headless ? orv::RunHeadless(*options) : orv::RunWindow(*options);
}
