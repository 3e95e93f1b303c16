/*
 * Chooses a start language from the options, a saved setting and the environment, falling back on
 * English.
 */
#include "host/language_choice.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/language.h"

namespace orv {

std::string SystemLanguage() {
  // LANGUAGE lists preferences ("fr:id"): the first the app speaks counts.
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string rest(list);
    // "fr:id" gives "fr" from 0 to 2, then "id" from 3 to 5; `at` becomes 6 and the loop ends.
    for (size_t at = 0; at <= rest.size();) {
      size_t end = std::min(rest.find(':', at), rest.size());
      if (std::string language = LanguageOfLocale(rest.substr(at, end - at)); !language.empty()) return language;
      at = end + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      // The first variable that is set and not empty decides, even when the app does not speak its
      // language: later ones are not read.
      std::string language = LanguageOfLocale(value);
      return language.empty() ? "en" : language;
    }
  }
  return "en";
}

std::string StartLanguage(const HostOptions& options, const std::string& privateDataDir) {
  if (!options.language.empty()) return options.language;
  std::ifstream in(privateDataDir + "/" + kLanguageSettingFile);
  std::string saved;
  // A missing file leaves `saved` empty; text that matches no known language is ignored.
  std::getline(in, saved);
  for (auto l : kLanguages)
    if (l == saved) return saved;
  return options.headless ? "en" : SystemLanguage();
}

}  // namespace orv
