// The site plan: every unit of every tower with its type, floor, position, facing, area, bedrooms
// and list price, as the app's catalogue (sample/main/siteplan_units.json), the top view of the
// grounds, each tower's floor plate and the location picture (sample/main/siteplan/), and a first
// availability list for the content server (sample/content/OrvantaSelu/SitePlan/).
#pragma once

#include <string>

#include "model.h"

namespace sample {

void WriteSitePlan(const Development& dev, const std::string& sampleDir);

}  // namespace sample
