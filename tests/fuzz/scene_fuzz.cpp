// Arbitrary bytes as a scene file, loaded after a fixed one it may refer to. Any input must end in
// a loaded scene or a SceneFileError naming the file; anything else escaping is a fault, as are a
// crash, a hang and an allocation without bound.
#include <cstdint>
#include <string>

#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/state_dump.h"
#include "platform/ui.h"

namespace orv {
namespace {

ORV_ENUM(StatusFuzz, Idle, Busy);

struct FuzzRecord {
  std::string title;
  Ref<Object> target;
  template <class V>
  void Reflect(V& v) {
    v.Field("title", title);
    v.Field("target", target);
  }
};

// A controller with a field of every kind that scene files set.
class FuzzManager : public Component {
  ORV_COMPONENT(FuzzManager)

 public:
  template <class V>
  void Reflect(V& v) {
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("precise", precise);
    v.Field("title", title);
    v.Field("status", status);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("records", records);
    v.Field("txtTitle", txtTitle);
    v.Field("row", row);
    v.Field("icon", icon);
    v.Field("material", material);
    v.Field("onReady", onReady);
    v.Handler("ButtonSelect", &FuzzManager::ButtonSelect);
    v.Handler("ButtonPick", &FuzzManager::ButtonPick);
    v.Handler("OnToggle", &FuzzManager::OnToggle);
  }
  void ButtonSelect(int32_t) {}
  void ButtonPick(int32_t, std::string, StatusFuzz) {}
  void OnToggle(bool) {}

  bool flag = false;
  int32_t count = 0;
  float speed = 0;
  double precise = 0;
  std::string title;
  StatusFuzz status = StatusFuzz::Idle;
  Vec3 offset;
  Color tint;
  std::vector<FuzzRecord> records;
  Ref<Text> txtTitle;
  Ref<Template> row;
  std::shared_ptr<Sprite> icon;
  std::shared_ptr<Material> material;
  Event onReady;
};

ORV_REGISTER_COMPONENT(FuzzManager);

// What the fuzzed file may name: a canvas with a label and a button, a template and assets.
const char* const kBaseFile = R"json({
  "objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "rect": {}, "components": [{"type": "Text", "text": "Hello"}]},
    {"name": "Start", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]}],
  "templates": [{"name": "Row", "rect": {}, "children": [{"name": "Label", "rect": {}}]}],
  "assets": {"tex": {"type": "Texture", "file": "tex.png"}, "icon": {"type": "Sprite", "texture": "tex"}}
})json";

}  // namespace
}  // namespace orv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const orv::AssetResolver assets = orv::PlaceholderAssets();
  orv::Runtime runtime;  // a failed load destroys its partial scene through the current runtime
  try {
    auto scene = orv::LoadSceneJson(
        {{"base.json", orv::kBaseFile}, {"fuzz.json", std::string(reinterpret_cast<const char*>(data), size)}}, assets);
    orv::DumpScene(*scene);
  } catch (const orv::SceneFileError&) {
  }
  return 0;
}
