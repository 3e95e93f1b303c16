/*
 * Replaces label texts in place, from an object down through its children. A text shown in another
 * language is first traced back to its English source, since translations are looked up from
 * English; where no source is found, the text stays as it is.
 */
#include "engine/ui/label_language.h"

#include "engine/core/scene.h"
#include "platform/language.h"
#include "platform/ui.h"

namespace orv {

void TranslateLabels(Object& root, std::string_view shownLanguage) {
  for (auto& c : root.Components()) {
    auto* text = dynamic_cast<Text*>(c.get());
    if (!text || text->text.empty()) continue;
    if (shownLanguage == "en") {
      text->text = Translate(text->text);
    } else if (const std::string* english = EnglishOf(text->text)) {
      text->text = Translate(*english);
    }
  }
  Transform& t = root.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) TranslateLabels(t.GetChild(i).GetObject(), shownLanguage);
}

void TranslateLabels(Scene& scene, std::string_view shownLanguage) {
  TranslateLabels(scene.Root(), shownLanguage);
  TranslateLabels(scene.Store(), shownLanguage);  // the templates' trees are held there too
}

}  // namespace orv
