// The text form of an authored handler binding, "VirtualTourManager.ButtonSelectVirtualTour(3)":
// parsing and printing. Arguments are constants: numbers, JSON strings, true and false, and bare
// names, which stand for strings (enum values). Whether the handler exists is not checked here.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui.h"

namespace orv {

// Throws std::invalid_argument saying what is wrong with the text.
Binding ParseBinding(std::string_view text);
std::string FormatBinding(const Binding& binding);
std::string FormatValue(const Value& value);

}  // namespace orv
