// What the development shows outside the 3D views, drawn from the same model: the menu icons and
// the day/night sprites (vector drawings), the banners (the towers rendered in their grounds, with
// a caption), the printable image targets of the show units and the brochure PDF with a cover,
// one floor plan page per unit type, the specifications and the targets.
#pragma once

#include <map>
#include <string>

#include "bake.h"

namespace sample {

// Physical width of every printed image target (the scene's ImageTarget imageWidth).
constexpr float kTargetWidthMetres = 0.2f;

void WritePrint(const Development& dev, const std::string& sampleDir,
                int jpegQuality);

}  // namespace sample
