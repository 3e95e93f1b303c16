// orvanta-sample [--only units|tours|print] MODEL SAMPLE_DIR
// Writes the sample development's content from its model (sample/model/development.json) into
// the sample folder: show-unit models and packages, tour panoramas and move buttons, icons,
// banners, the brochure and the printable image targets. The output is checked in; run this
// after changing the model (scripts/make-sample does).
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "bake.h"
#include "print_out.h"
#include "show_units_out.h"
#include "tours_out.h"

namespace {

constexpr int kAtlasSide = 1024;
constexpr int kTextureQuality = 82;
constexpr int kPanoramaQuality = 86;

constexpr const char* kUsage = "usage: orvanta-sample [--only units|tours|print] MODEL SAMPLE_DIR\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return std::fputs(kUsage, stdout) < 0;
  std::string only, model, out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else if (model.empty())
      model = a;
    else if (out.empty())
      out = a;
    else
      return Usage();
  }
  if (model.empty() || out.empty() || (!only.empty() && only != "units" && only != "tours" && only != "print"))
    return Usage();
  try {
    sample::Development dev = sample::LoadDevelopment(model);
    sample::Sky sky = sample::MakeSky(dev.sunAzimuth, dev.sunElevation);
    std::map<std::string, sample::BakedUnit> baked;
    for (const sample::Unit& u : dev.units) {
      if (only == "print") break;
      std::fprintf(stderr, "baking %s\n", u.id.c_str());
      baked.emplace(u.id, sample::BakeUnit(u, sky, kAtlasSide));
    }
    if (only.empty() || only == "units") sample::WriteShowUnits(dev, baked, out, kTextureQuality);
    if (only.empty() || only == "print") sample::WritePrint(dev, out, kTextureQuality);
    if (only.empty() || only == "tours") sample::WriteTours(dev, baked, out, {}, kPanoramaQuality);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvanta-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
