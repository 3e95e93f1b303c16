// Every text the code and the scene files show has an entry in each catalogue, with a
// translation that keeps the text's places; the lookup reads the compiled catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "platform/language.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Binary mode leaves line ends as they are in the file. A file that cannot be opened gives an
// empty string and no error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of C++ or PO string literals written one after another: "a" "b" is "ab".
std::string Unquote(const std::string& literals) {
  // Whatever stands between two literals, such as spaces and line breaks, is dropped. \n and \t
  // become the real characters, and any other escaped character stands for itself.
  std::string out;
  bool inside = false;
  for (size_t i = 0; i < literals.size(); ++i) {
    char c = literals[i];
    if (!inside) {
      inside = c == '"';
    } else if (c == '"') {
      inside = false;
    } else if (c == '\\' && i + 1 < literals.size()) {
      // Takes the character after the backslash along, so an escaped quote does not end the
      // literal.
      char e = literals[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else {
      out += c;
    }
  }
  return out;
}

// msgid -> msgstr; the header and fuzzy entries left out.
std::map<std::string, std::string> ReadCatalogue(const fs::path& path) {
  std::map<std::string, std::string> entries;
  std::istringstream in(ReadAll(path));
  // open points to id or str, whichever was begun last, so that continuation lines are added to
  // the right one.
  std::string line, id, str, *open = nullptr;
  bool fuzzy = false;
  auto flush = [&] {
    // The header has an empty msgid, so the test on id drops it.
    if (!id.empty() && !fuzzy) entries[id] = str;
    id.clear(), str.clear(), open = nullptr, fuzzy = false;
  };
  while (std::getline(in, line)) {
    // The flag line stands before the msgid it belongs to. The entry before it is stored first,
    // and the mark is set only afterwards because flush clears it.
    if (line.starts_with("#,") && line.find("fuzzy") != std::string::npos) {
      flush();
      fuzzy = true;
    } else if (line.starts_with("msgid ")) {
      // After a flag line the id is already empty. Calling flush here regardless would clear the
      // fuzzy mark just set.
      if (!id.empty()) flush();
      id = Unquote(line.substr(6)), open = &id;
    } else if (line.starts_with("msgstr ")) {
      str = Unquote(line.substr(7)), open = &str;
    } else if (line.starts_with("\"") && open) {
      *open += Unquote(line);
    }
  }
  // No further msgid follows the last entry, so it is stored here.
  flush();
  return entries;
}

// Where each text was found, for the failure message.
using Texts = std::map<std::string, std::string>;

void CodeTexts(Texts& texts) {
  // Captures all adjacent literals at the start of the call in one group, for Unquote to join. A
  // call that begins with a variable does not match.
  const std::regex call(R"re(\b(?:Translate|UserText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
  for (const auto& entry : fs::recursive_directory_iterator(ORVANTA_SOURCE_DIR "/src")) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string code = ReadAll(entry.path());
    // emplace keeps the first file in which a text was found.
    for (std::sregex_iterator m(code.begin(), code.end(), call), end; m != end; ++m)
      texts.emplace(Unquote((*m)[1].str()), entry.path().string());
  }
}

bool HasLetter(const std::string& s) {
  // isalpha is undefined for negative values, which the bytes of UTF-8 text can have where char is
  // signed.
  return std::any_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Labels, and the names of tours and show units that the code shows.
void SceneTexts(const nlohmann::json& node, const std::string& file, Texts& texts) {
  if (node.is_object()) {
    if (node.value("type", "") == "Text" && node.contains("text") && node["text"].is_string())
      texts.emplace(node["text"].get<std::string>(), file);
    for (const char* name : {"VirtualTourName", "nameShowUnit"})
      if (node.contains(name) && node[name].is_string()) texts.emplace(node[name].get<std::string>(), file);
  }
  // Goes into arrays as well as objects, so texts at any depth are found.
  if (node.is_structured())
    for (const auto& child : node) SceneTexts(child, file, texts);
}

Texts AllTexts() {
  Texts texts;
  CodeTexts(texts);
  for (const auto& entry : fs::recursive_directory_iterator(ORVANTA_SOURCE_DIR "/sample")) {
    if (entry.path().extension() != ".json") continue;
    // With exceptions off, a file that does not parse gives a discarded value, neither object nor
    // array, and so adds no texts.
    auto json = nlohmann::json::parse(ReadAll(entry.path()), nullptr, false);
    SceneTexts(json, entry.path().string(), texts);
  }
  // Texts without an ASCII letter, such as plain numbers, need no catalogue entry.
  std::erase_if(texts, [](const auto& t) { return !HasLetter(t.first); });
  return texts;
}

// A multiset ignores order but counts repeats: a translation may move {name}, but must have it as
// often as the text does.
std::multiset<std::string> Places(const std::string& text) {
  std::multiset<std::string> places;
  const std::regex place(R"(\{[a-z]+\})");
  for (std::sregex_iterator m(text.begin(), text.end(), place), end; m != end; ++m) places.insert(m->str());
  return places;
}

TEST(CatalogueTest, EveryShownTextHasAnIndonesianTranslationWithItsPlaces) {
  const auto catalogue = ReadCatalogue(ORVANTA_SOURCE_DIR "/po/id.po");
  const Texts texts = AllTexts();
  // Without this the test would pass with nothing checked if the scan found no texts.
  ASSERT_GT(texts.size(), 100u);
  for (const auto& [text, file] : texts) {
    auto it = catalogue.find(text);
    if (it == catalogue.end()) {
      ADD_FAILURE() << file << ": no entry in po/id.po for \"" << text << "\"";
      continue;
    }
    EXPECT_FALSE(it->second.empty()) << "po/id.po: \"" << text << "\" has no translation";
    EXPECT_EQ(Places(it->second), Places(text)) << "po/id.po: \"" << text << "\"";
  }
  // The scanner sees the forms the code uses.
  EXPECT_TRUE(texts.contains("Download {name} Virtual tour ?"));
  EXPECT_TRUE(texts.contains("Do you want to delete old e-brochure \n and download new e-brochure ?"));
  EXPECT_TRUE(texts.contains("Tap to continue"));
  EXPECT_TRUE(texts.contains("Tower C Penthouse"));
}

TEST(CatalogueTest, LookupFollowsTheLanguageAndFillsPlacesInTheTranslationsOrder) {
  // The language is shared state that the Translate calls below read, so each group of checks sets
  // it first.
  ASSERT_TRUE(SetLanguage("id"));
  EXPECT_EQ(Translate("Tap to continue"), "Ketuk untuk melanjutkan");
  EXPECT_EQ(Translate("Download {name} Virtual tour ?", {{"name", "X"}}), "Unduh tur virtual X ?");
  EXPECT_EQ(Translate("Download {name} show unit complete", {{"name", "Tipe 36"}}), "Unit contoh Tipe 36 selesai diunduh");
  EXPECT_EQ(Translate("not in any catalogue"), "not in any catalogue");  // falls back to English
  ASSERT_NE(EnglishOf("Ketuk untuk melanjutkan"), nullptr);
  EXPECT_EQ(*EnglishOf("Ketuk untuk melanjutkan"), "Tap to continue");
  // A language that is refused must leave the current one in place.
  EXPECT_FALSE(SetLanguage("fr"));
  EXPECT_EQ(CurrentLanguage(), "id");
  ASSERT_TRUE(SetLanguage("en"));
  EXPECT_EQ(Translate("Tap to continue"), "Tap to continue");
  EXPECT_EQ(Translate("Download {name} Virtual tour ?", {{"name", "Tower C"}}), "Download Tower C Virtual tour ?");
}

TEST(CatalogueTest, LanguageOfALocaleName) {
  // Covers both separators, upper case and an encoding suffix; a locale without a catalogue gives
  // an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"id_ID.UTF-8", "id"}, {"id-ID", "id"}, {"ID", "id"}, {"en_GB", "en"}, {"fr_FR", ""}, {"C", ""}, {"", ""}};
  for (auto [locale, language] : cases) EXPECT_EQ(LanguageOfLocale(locale), language) << locale;
}

}  // namespace
}  // namespace orv
