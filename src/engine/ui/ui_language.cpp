// Translate over GNU gettext (glibc's runtime): one text domain, the catalogues compiled from
// po/ at build time into ORVANTA_LOCALE_DIR. gettext picks the catalogue by LANGUAGE when the
// messages locale is not "C", so the language is set there and the locale is the always-present
// C.UTF-8; regional number formats do not come from the C locale (numbers.h), so nothing else
// changes with it.
#include "platform/language.h"

#include <libintl.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "engine/core/scene.h"
#include "engine/ui/label_language.h"

extern "C" int _nl_msg_cat_cntr;  // glibc: bumped so that gettext drops its cached lookups

namespace orv {
namespace {

constexpr const char* kDomain = "orvanta";

struct LanguageState {
  std::string code = "en";
  // Each shown text Translate made, with its English key: a language switch reads labels back.
  std::unordered_map<std::string, std::string> english;
  bool bound = false;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

void Bind() {
  LanguageState& s = State();
  if (s.bound) return;
  s.bound = true;
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  bindtextdomain(kDomain, ORVANTA_LOCALE_DIR);
  bind_textdomain_codeset(kDomain, "UTF-8");
}

}  // namespace

std::string Translate(std::string_view english) {
  LanguageState& s = State();
  if (s.code == "en" || english.empty()) return std::string(english);
  std::string key(english);
  std::string shown = dgettext(kDomain, key.c_str());
  if (shown != key) s.english.emplace(shown, key);
  return shown;
}

std::string Translate(std::string_view english, std::initializer_list<TextPlace> places) {
  std::string text = Translate(english);
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool filled = false;
    if (text[at] == '{') {
      for (const auto& [name, value] : places) {
        if (text.compare(at + 1, name.size(), name) == 0 && at + 1 + name.size() < text.size() &&
            text[at + 1 + name.size()] == '}') {
          out += value;
          at += name.size() + 2;
          filled = true;
          break;
        }
      }
    }
    if (!filled) out += text[at++];
  }
  return out;
}

const std::string* EnglishOf(std::string_view shown) {
  const auto& map = State().english;
  auto it = map.find(std::string(shown));
  return it == map.end() ? nullptr : &it->second;
}

const std::string& CurrentLanguage() { return State().code; }

bool SetLanguage(std::string_view code) {
  bool known = false;
  for (auto l : kLanguages) known = known || l == code;
  if (!known) return false;
  Bind();
  std::string shown = std::exchange(State().code, std::string(code));
  setenv("LANGUAGE", State().code.c_str(), 1);
  ++_nl_msg_cat_cntr;
  if (shown != code && HasCurrentScene()) TranslateLabels(CurrentScene(), shown);
  return true;
}

std::string LanguageOfLocale(std::string_view locale) {
  std::string language;
  for (char c : locale.substr(0, locale.find_first_of("_-.@:")))
    language += char(std::tolower(static_cast<unsigned char>(c)));
  for (auto l : kLanguages)
    if (l == language) return language;
  return "";
}

}  // namespace orv
