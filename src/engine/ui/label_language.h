// Labels in the current language. A scene's labels are authored in English and take their
// translation when the scene or a template is loaded; when the language changes, every label
// whose text came from the catalogue (or is authored English) takes the new language's text,
// while texts made at run time (a figure, a name with a count) stay until they are made again.
#pragma once

#include <string_view>

namespace orv {

class Object;
class Scene;

// `shownLanguage` is the language the labels are in now.
void TranslateLabels(Object& root, std::string_view shownLanguage);
// Live objects and the store (package trees and templates).
void TranslateLabels(Scene& scene, std::string_view shownLanguage);

}  // namespace orv
