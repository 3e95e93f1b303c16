/*
 * Each show unit goes one of two ways, depending on whether its package name is set. A package
 * gets a folder of its own, with model, textures, JSON parts and a manifest that names them. A
 * built-in unit becomes a nested object tree and a set of assets, gathered per tower in a map and
 * written as one scene file per tower once the loop over the units has ended. Both ways take model
 * and textures from the same baked unit. The parts refer to each other by name, so a changed name
 * has to change wherever it is spelled.
 */
#include "show_units_out.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "gltf_out.h"

namespace sample {
namespace {

using nlohmann::json;

// The cast matters: tolower is undefined for negative values, which a plain char can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Keeps trailing zeros, so an area of 12 with one digit reads "12.0".
std::string Round(float v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, double(v));
  return buf;
}

// Four decimals keep the JSON steady against tiny float differences: 1.23456 becomes 1.2346 before
// it is stored.
json Vec(float x, float y, float z) {
  auto r = [](float v) { return std::round(v * 10000) / 10000; };
  return {r(x), r(y), r(z)};
}

// The rooms of each storey with their sizes, as the information panel and the brochure show them.
std::string RoomList(const Unit& unit) {
  std::string text;
  for (size_t s = 0; s < unit.storeys.size(); ++s) {
    // The heading appears only when there is something to tell apart; storeys count from 1 here,
    // while the object tree counts its levels from 0.
    if (unit.storeys.size() > 1) text += "Floor " + std::to_string(s + 1) + "\n";
    for (const Room& r : unit.storeys[s].rooms)
      text += "  " + r.name + "  " + Round(r.rect.Area(), 1) + " m\u00b2\n";
  }
  return text;
}

json InfoPanel(const Unit& unit) {
  // The JSON library turns a braced list into an object only if each item is a pair starting with
  // a string; otherwise it is an array. An extra or missing brace therefore changes the structure
  // without a compile error.
  return {
      {"rect", {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"offset", {0, 320}}, {"size", {-60, 800}}}},
      {"components",
       {{{"type", "Image"}, {"color", "#FFFFFFEE"}, {"hitTarget", false}},
        {{"type", "PanelGroup"}, {"alpha", 0}, {"interactable", false}, {"blocksInput", false}}}},
      {"children",
       {{{"name", "Content"},
         {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {-80, -80}}}},
         {"components",
          {{{"type", "Text"},
            {"text", unit.name + "\n\n" + unit.summary + "\n\n" + RoomList(unit)},
            {"fontSize", 34},
            {"alignment", "UpperLeft"},
            {"color", "#123B4A"}}}}},
        {{"name", "BottomMarker"}, {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"size", {0, 0}}}}}}}};
}

json ArTarget(const Unit& unit, const std::string& imageName) {
  // The scale brings the label's 600 by 120 units down to 0.6 by 0.12 in its parent's units.
  json label = {{"name", "Label"}, {"rect", {{"size", {600, 120}}}}, {"transform", {{"scale", {0.001, 0.001, 0.001}}}}};
  label["components"] = json::array({json{{"type", "Canvas"}, {"worldSpace", true}},
                                     json{{"type", "Text"}, {"text", unit.name + " is on this device"}, {"fontSize", 48},
                                          {"color", "#FFFFFF"}}});
  json content = {{"name", "Content"}, {"children", json::array({label})}};
  json target = {{"transform", {{"position", {0, 0, 2}}}}, {"children", json::array({content})}};
  target["components"] = json::array({json{{"type", "ImageTarget"}, {"imageName", imageName}}});
  return target;
}

// Takes asset names, not file names, so the caller has to register both textures under exactly
// these names. It sets no "type", which the built-in scene file needs and adds itself.
json DayNightMaterial(const std::string& day, const std::string& night) {
  return {{"shader", "daynight"},
          {"textures", {{"dayTexture", day}, {"nightTexture", night}}},
          {"floats", {{"nightBlend", 0}, {"alphaCutoff", 0.5}}}};
}

// Fills the folder and collects the manifest entries on the way. The night texture is written for
// each package, as su.dayNight is read only for built-in units.
void WritePackage(const Development& dev, const ShowUnit& su, const BakedUnit& b, const std::string& sampleDir, int q) {
  const Unit& unit = *b.unit;
  const std::string n = su.package;
  const std::string dir = sampleDir + "/packages/InteractiveObject/" + n + "/";
  WriteUnitGltf(b, dev.modelScale, {n + "Mat0", "model.bin"}, dir + "model.gltf");
  WriteJpeg(dir + "day.jpg", AtlasTexture(b, false), q);
  WriteJpeg(dir + "night.jpg", AtlasTexture(b, true), q);
  json entries = json::array();
  // Only records the entry; the file itself is written by a separate call, and the two file names
  // have to agree.
  auto entry = [&](const std::string& name, const char* kind, const std::string& file) {
    entries.push_back({{"name", name}, {"kind", kind}, {"file", file}});
  };
  entry(n, "template", "model.gltf");
  entry("panelInfo" + n, "template", "panel_info.json");
  WriteFile(dir + "panel_info.json", InfoPanel(unit).dump(2) + "\n");
  // A unit without a placement gets neither the image target nor the placement text, so the two
  // entries are present or absent together.
  if (!su.placement.empty()) {
    entry("Ar" + n, "template", "ar_target.json");
    WriteFile(dir + "ar_target.json", ArTarget(unit, su.target).dump(2) + "\n");
    entry("posrotsize" + n, "text", "placement.txt");
    WriteFile(dir + "placement.txt", su.placement);
  }
  entry("infochangedayanight" + n, "text", "daynight_count.txt");
  WriteFile(dir + "daynight_count.txt", "1");
  entry("floor" + n, "text", "floor_count.txt");
  WriteFile(dir + "floor_count.txt", std::to_string(unit.storeys.size()));
  // Pushed directly because it carries a fourth key, "clips", which the entry helper has no room
  // for.
  entries.push_back({{"name", "anim" + n}, {"kind", "animator"}, {"file", "animator.json"}, {"clips", "model.gltf"}});
  json triggers;
  // Two storeys give AnimFloor1 to Floor1 and AnimFloor2 to Floor2; the All and Reset triggers are
  // added whatever the count.
  for (size_t k = 1; k <= unit.storeys.size(); ++k) triggers["AnimFloor" + std::to_string(k)] = "Floor" + std::to_string(k);
  triggers["AnimFloorAll"] = "FloorAll";
  triggers["AnimFloorReset"] = "FloorReset";
  WriteFile(dir + "animator.json", json{{"triggers", triggers}}.dump(2) + "\n");
  entry(n + "Mat0", "material", "day_night.json");
  WriteFile(dir + "day_night.json", DayNightMaterial(n + "Mat0Tex1", n + "Mat0Tex2").dump(2) + "\n");
  entry(n + "Mat0Tex1", "texture", "day.jpg");
  entry(n + "Mat0Tex2", "texture", "night.jpg");
  // Comes last because the entries are complete only now.
  WriteFile(dir + "manifest.json", json{{"entries", entries}}.dump(2) + "\n");
}

// The built-in unit's objects, in the form the catalogue's paths expect.
json BuiltInObject(const Development& dev, const ShowUnit& su, const BakedUnit& b, json& assets, const std::string& sampleDir,
                   int q) {
  // Returns the unit's object tree and, as a side effect, adds the textures, material and meshes
  // it refers to into assets, which the units of a tower share.
  const Unit& unit = *b.unit;
  // Asset names use the id as it stands and file names its lower-case form: Type36 gives
  // "matType36" and "type36.gltf".
  const std::string id = unit.id, low = Lower(id);
  WriteUnitGltf(b, dev.modelScale, {id + "Mat0", low + ".bin"}, sampleDir + "/main/showunit/" + low + ".gltf");
  WriteJpeg(sampleDir + "/main/showunit/" + low + "_day.jpg", AtlasTexture(b, false), q);
  assets["tex" + id + "Day"] = {{"type", "Texture"}, {"file", low + "_day.jpg"}};
  const std::string mat = "mat" + id;
  if (su.dayNight) {
    WriteJpeg(sampleDir + "/main/showunit/" + low + "_night.jpg", AtlasTexture(b, true), q);
    assets["tex" + id + "Night"] = {{"type", "Texture"}, {"file", low + "_night.jpg"}};
    json m = DayNightMaterial("tex" + id + "Day", "tex" + id + "Night");
    m["type"] = "Material";
    assets[mat] = m;
  } else {
    assets[mat] = {{"type", "Material"}, {"shader", "unlit"}, {"textures", {{"dayTexture", "tex" + id + "Day"}}}};
  }
  // Registers a mesh and returns its asset name for use in place. Asking again for "Marker" or
  // "Mirror" rewrites the same key with the same value, so repeats do no harm.
  auto mesh = [&](const std::string& name) {
    std::string asset = "mesh" + id + name;
    assets[asset] = {{"type", "Mesh"}, {"file", low + ".gltf"}, {"mesh", name}};
    return asset;
  };
  const int levels = int(unit.storeys.size());
  // The tree is built from the top down, each level wrapping the one above. Two storeys end as
  // Level0 holding Level1, which holds Top, so moving a level carries everything above it along.
  json next = {{"name", "Top"}};
  // The counter is signed so that the loop can end after level 0.
  for (int s = levels - 1; s >= 0; --s) {
    json markers = json::array();
    for (const Marker& m : LevelMarkers(unit, s, dev.modelScale))
      markers.push_back({{"name", "Marker " + m.room},
                         {"transform", {{"position", Vec(m.position.x, m.position.y, m.position.z)}}},
                         {"components", {{{"type", "Renderer"}, {"mesh", mesh("Marker")}, {"materials", {"matMarker"}}},
                                         {{"type", "LookAtCam"}}}}});
    json level = {{"name", "Level" + std::to_string(s)},
                  {"components", {{{"type", "Renderer"}, {"mesh", mesh("Level" + std::to_string(s))}, {"materials", {mat}}}}},
                  {"children",
                   {next,
                    {{"name", "Info" + std::to_string(s)}, {"active", false}, {"children", markers}},
                    {{"name", "Mirror" + std::to_string(s)},
                     {"active", false},
                     {"components", {{{"type", "Renderer"}, {"mesh", mesh("Mirror")}, {"materials", {"matMirror"}}}}}}}}};
    // The offset is a single storey height because it adds to that of the level below: at 3 m and
    // a scale of 0.01 each level rises 0.03, and Level2 stands 0.06 above Level0.
    if (s > 0) level["transform"] = {{"position", Vec(0, unit.storeyHeight * dev.modelScale, 0)}};
    next = level;
  }
  json floors = {{"name", "Floors"}, {"children", json::array({next})}};
  json model = {{"name", "Model"}, {"children", json::array({floors})}};
  if (su.floors) model["components"] = json::array({json{{"type", "Animator"}}});
  json body = {{"name", "Body"}, {"children", json::array({model})}};
  return {{"name", "Unit" + id}, {"active", false}, {"children", json::array({body})}};
}

}  // namespace

// baked must hold each show unit's type, or at() throws.
void WriteShowUnits(const Development& dev, const std::map<std::string, BakedUnit>& baked, const std::string& sampleDir,
                    int q) {
  std::map<int, std::pair<json, json>> towers;  // tower -> (objects, assets)
  for (const ShowUnit& su : dev.showUnits) {
    const BakedUnit& b = baked.at(su.unit);
    if (!su.package.empty()) {
      WritePackage(dev, su, b, sampleDir, q);
      continue;
    }
    auto& [objects, assets] = towers[su.tower];
    // The map creates two null values on a tower's first use; later units of the same tower append
    // to what is there.
    if (objects.is_null()) objects = json::array(), assets = json::object();
    objects.push_back(BuiltInObject(dev, su, b, assets, sampleDir, q));
  }
  // Several units can share a tower, so its file waits until all are gathered. A tower with only
  // package units gets no file.
  for (auto& [tower, content] : towers) {
    json doc = {{"under", "InterO/NonArSystem/NonArTower" + std::to_string(tower)},
                {"assets", content.second},
                {"objects", content.first}};
    WriteFile(sampleDir + "/main/showunit/tower" + std::to_string(tower) + ".json", doc.dump(1) + "\n");
  }
}

}  // namespace sample
