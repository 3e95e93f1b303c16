// The show units from their baked units: package folders for the package show units, and for the
// built-in ones a scene file per tower with the object tree the catalogue points into, its meshes
// taken from the unit's glTF model and its day/night material.
#pragma once

#include <map>
#include <string>

#include "bake.h"

namespace sample {

// Names the built-in show unit's assets and objects: "Type36" for unit Type36.
void WriteShowUnits(const Development& dev, const std::map<std::string, BakedUnit>& baked, const std::string& sampleDir,
                    int jpegQuality);

}  // namespace sample
