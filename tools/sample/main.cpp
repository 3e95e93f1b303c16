// orvanta-sample [--only units|tours|plans|print|siteplan] MODEL SAMPLE_DIR
// Writes the sample development's content from its model (sample/model/development.json) into
// the sample folder: show-unit models and packages, tour panoramas and move buttons, icons,
// banners, the brochure, the printable image targets and the site plan. The output is checked in; run this
// after changing the model (scripts/make-sample does).
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "bake.h"
#include "depth_out.h"
#include "plan_out.h"
#include "print_out.h"
#include "show_units_out.h"
#include "siteplan_out.h"
#include "tool_command_line.h"
#include "tours_out.h"

namespace {

constexpr int kAtlasSide = 1024;
constexpr int kTextureQuality = 82;
constexpr int kPanoramaQuality = 86;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Writes the sample development's content from its model into the sample folder.", "orvanta-sample");
  orv::tools::AddVersion(app);
  std::string only, model, out;
  app.add_option("--only", only, "Writes only the show units, only the tours, only the tour plans, only the rooms' depth, only the printed matter or only the site plan")
      ->check(CLI::IsMember({"units", "tours", "plans", "depth", "print", "siteplan"}));
  app.add_option("MODEL", model, "The development's model (sample/model/development.json)")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("SAMPLE_DIR", out, "The sample folder to write into")->required();
  if (auto exit = orv::tools::ParseCommandLine(app, argc, argv)) return *exit;
  try {
    sample::Development dev = sample::LoadDevelopment(model);
    sample::Sky sky = sample::MakeSky(dev.sunAzimuth, dev.sunElevation);
    std::map<std::string, sample::BakedUnit> baked;
    for (const sample::Unit& u : dev.units) {
      if (only == "print" || only == "plans" || only == "depth" || only == "siteplan") break;
      std::fprintf(stderr, "baking %s\n", u.id.c_str());
      baked.emplace(u.id, sample::BakeUnit(u, sky, kAtlasSide));
    }
    if (only.empty() || only == "units") sample::WriteShowUnits(dev, baked, out, kTextureQuality);
    if (only.empty() || only == "print") sample::WritePrint(dev, out, kTextureQuality);
    if (only.empty() || only == "siteplan") sample::WriteSitePlan(dev, out);
    if (only.empty() || only == "tours") sample::WriteTours(dev, baked, out, {}, kPanoramaQuality);
    if (only.empty() || only == "tours" || only == "plans") sample::WritePlans(dev, out);
    if (only.empty() || only == "tours" || only == "depth") sample::WriteDepth(dev, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvanta-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
