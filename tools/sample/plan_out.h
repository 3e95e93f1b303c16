// Each tour's floor plan, drawn from the model: walls with their doors and windows, room names, a
// scale bar and north (always up), and per tour room where its panorama was taken on the plan and
// which way the panorama's middle looks there. Built-in tours get a scene file of the main scene
// (sample/main/tour_plan.json), package tours two entries in their package folders.
#pragma once

#include <string>

#include "model.h"

namespace sample {

// Plan pictures are square, this many pixels a side.
constexpr int kPlanSide = 1024;

void WritePlans(const Development& dev, const std::string& sampleDir);

}  // namespace sample
