// The language of the texts the app shows. Every text a user reads goes through Translate; its
// key is the English text exactly as shown in English, so an English run shows what is written.
// Texts kept in constants are written as UserText("...") so the catalogue check finds them.
// Texts made of parts are whole sentences with named places ("Download {name} Virtual tour ?"),
// filled in after translation, so that a translation may put them in its own order.
//
// Not here: numbers, money and dates, which follow the regional format (numbers.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace orv {

// The languages the app speaks, as their codes: "en" (the texts as written) and "id".
inline constexpr std::string_view kLanguages[] = {"en", "id"};

constexpr const char* UserText(const char* english) { return english; }

// The text in the current language; the English text itself when the catalogue has none.
std::string Translate(std::string_view english);

// A place's value is put in as it is; "{name}" names the place.
using TextPlace = std::pair<std::string_view, std::string_view>;
std::string Translate(std::string_view english, std::initializer_list<TextPlace> places);

// The English key of a text shown in the current language, when it came from Translate (a
// switch of language gives every label its new text); none otherwise.
const std::string* EnglishOf(std::string_view shown);

// The file in the private data folder that keeps the language chosen on the main menu: its code.
inline constexpr const char* kLanguageSettingFile = "language.txt";

const std::string& CurrentLanguage();
// One of kLanguages; false (and nothing changes) for another code.
bool SetLanguage(std::string_view code);

// The language of a locale name ("id_ID.UTF-8", "id-ID", "en"): one of kLanguages, or "".
std::string LanguageOfLocale(std::string_view locale);

}  // namespace orv
