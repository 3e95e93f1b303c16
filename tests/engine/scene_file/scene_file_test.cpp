/*
 * Loads scenes and templates from JSON texts and temporary files, then checks the live objects,
 * the dumps and the error messages that come out. The fixture holds one Runtime and the list of
 * asset paths that were asked for. LoadMain builds a scene from kMenuFile and kTourFile and sets
 * it in the runtime, and Find and Manager read from there, so a scene has to be set before either
 * is called. The component types are registered at namespace scope, which lets the JSON name them.
 * The failure tests catch SceneFileError and compare its message with the expected place and
 * reason.
 */
#include "engine/scene_file/scene_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/runtime.h"
#include "engine/scene_file/state_dump.h"
#include "platform/ui.h"

namespace orv {
namespace {

// The names count as text too: the files write "Done" and ButtonMode(Busy), and the dump gives
// "Done" back.
ORV_ENUM(StatusTest, Idle, Busy, Done);

// A record nested in the rooms vectors of the components, not a component itself. Reflect lists
// the keys a record may have, so the misspelt "titel" in a room is reported as an unknown field of
// the record.
struct Room {
  std::string title;
  Ref<Object> target;
  Ref<Text> label;
  template <class V>
  void Reflect(V& v) {
    v.Field("title", title);
    v.Field("target", target);
    v.Field("label", label);
  }
};

// A controller with a field of every kind a feature controller uses.
class TourTestManager : public Component {
  ORV_COMPONENT(TourTestManager)

 public:
  template <class V>
  void Reflect(V& v) {
    // These names are the keys the component takes in a file. The members selected, picked, mode
    // and toggled are left out on purpose of the list: they hold what the handlers received, and
    // only the handlers set them.
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("title", title);
    v.Field("status", status);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("rooms", rooms);
    v.Field("txtTitle", txtTitle);
    v.Field("btnStart", btnStart);
    v.Field("row", row);
    v.Field("icon", icon);
    v.Field("onReady", onReady);
    // A file binds a handler by class and by this name, as in "TourTestManager.ButtonSelect(3)".
    // The parameters of the member function decide what the binding may pass: ButtonSelect refuses
    // "x" because it takes a whole number, and ButtonPick refuses a single argument because it
    // takes two.
    v.Handler("ButtonSelect", &TourTestManager::ButtonSelect);
    v.Handler("ButtonPick", &TourTestManager::ButtonPick);
    v.Handler("ButtonMode", &TourTestManager::ButtonMode);
    v.Handler("OnToggle", &TourTestManager::OnToggle);
  }
  void ButtonSelect(int32_t index) { selected = index; }
  // Joins both arguments into one string, so one comparison proves their values and their order: 2
  // and a "b" become 2:a "b".
  void ButtonPick(int32_t index, std::string name) { picked = std::to_string(index) + ":" + name; }
  void ButtonMode(StatusTest s) { mode = s; }
  void OnToggle(bool on) { toggled = on; }

  int32_t count = 0;
  float speed = 1;
  std::string title;
  StatusTest status = StatusTest::Idle;
  Vec3 offset;
  Color tint;
  std::vector<Room> rooms;
  Ref<Text> txtTitle;
  Ref<Button> btnStart;
  Ref<Template> row;
  // Shared with the scene's asset table, unlike the Ref fields, so a test can compare this pointer
  // with the one FindAsset returns.
  std::shared_ptr<Sprite> icon;
  Event onReady;

  // No binding in the files passes -1, so a handler that did not run cannot be mistaken for one
  // that did. The defaults of mode and toggled differ from the bound values for the same reason.
  int32_t selected = -1;
  std::string picked;
  StatusTest mode = StatusTest::Idle;
  bool toggled = false;
};

// Registered as a type but placed in none of the scenes here. A binding to ButtonGo therefore
// finds the class and still fails, with "no controller OtherTestManager in the scene".
class OtherTestManager : public Component {
  ORV_COMPONENT(OtherTestManager)

 public:
  template <class V>
  void Reflect(V& v) {
    v.Handler("ButtonGo", &OtherTestManager::ButtonGo);
  }
  void ButtonGo() {}
};

// Not a controller (no handlers): any number of them may exist.
class Probe : public Component {
  ORV_COMPONENT(Probe)

 public:
  template <class V>
  void Reflect(V& v) {
    // Covers the kinds of field whose value can fail to resolve: objects, components, templates,
    // assets, records, a task and an event. The failure cases set one of them at a time.
    v.Field("label", label);
    v.Field("target", target);
    // Has the same type as target, so the Row template can point one reference into its own tree
    // and the other out of it, and an instance shows what becomes of each.
    v.Field("other", other);
    v.Field("row", row);
    v.Field("icon", icon);
    v.Field("rooms", rooms);
    // Listed so that the loader knows the field, although a file cannot set it: "running" is
    // answered with "a task is started by code".
    v.Field("task", task);
    v.Field("onHit", onHit);
  }
  Ref<Text> label;
  Ref<Object> target;
  Ref<Object> other;
  Ref<Template> row;
  std::shared_ptr<Sprite> icon;
  std::vector<Room> rooms;
  TaskHandle task;
  Event onHit;
};

// A "type" in a file is looked up among the registered components. "Nope" in the failure cases is
// not registered and gives "unknown component type".
ORV_REGISTER_COMPONENT(TourTestManager);
ORV_REGISTER_COMPONENT(OtherTestManager);
ORV_REGISTER_COMPONENT(Probe);

// One half of the scene. It owns the Canvas that kTourFile puts its objects under and the icon its
// controller uses, while the buttons here call the controller declared in kTourFile. References
// thus run in both directions, and neither file would load without the other.
const char* kMenuFile = R"json({
  "objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Start", "rect": {"anchorMin": [0, 0], "offset": [10, 20], "size": [200, 80]},
     "components": [
       {"type": "Image", "color": "#FF000080", "sprite": "icon"},
       {"type": "Button", "onClick": ["TourTestManager.ButtonSelect(3)",
                                      "TourTestManager.ButtonPick(2, \"a \\\"b\\\"\")",
                                      "TourTestManager.ButtonMode(Busy)"]}]},
    {"name": "Title", "rect": {}, "components": [{"type": "Text", "text": "Hello", "alignment": "UpperLeft"}]},
    {"name": "Gyro", "rect": {}, "components": [{"type": "Toggle", "onValueChanged": ["TourTestManager.OnToggle"]}]}]}],
  "assets": {"iconTex": {"type": "Texture", "file": "img/icon.png"},
             "icon": {"type": "Sprite", "texture": "iconTex"}}
})json";

// "under" makes Tour a child of the menu's Canvas, behind the three children already there. Tour
// is inactive, yet its controller must still be found by paths and bindings. The second room has a
// null target and no label at all, and the tint has no alpha. In Row, "./Label" and "." are
// relative to the template, while "Canvas/Title" starts at the scene's root.
const char* kTourFile = R"json({
  "under": "Canvas",
  "objects": [{"name": "Tour", "active": false, "transform": {"position": [1, 2, 3], "euler": [0, 90, 0]},
    "components": [{"type": "TourTestManager", "count": 7, "speed": 2.5, "title": "Tour", "status": "Done",
      "offset": [1, 2, 3], "tint": [0.5, 0.25, 1],
      "rooms": [{"title": "Lobby", "target": "Canvas/Start", "label": "Canvas/Title"},
                {"title": "Roof", "target": null}],
      "txtTitle": "Canvas/Title", "btnStart": "Canvas/Start#Button", "row": "Row", "icon": "icon",
      "onReady": ["TourTestManager.ButtonSelect(1)"]}]}],
  "templates": [{"name": "Row", "rect": {},
    "children": [{"name": "Label", "rect": {}, "components": [{"type": "Text"}]}],
    "components": [{"type": "Probe", "label": "./Label", "target": ".", "other": "Canvas/Title"}]}]
})json";

class SceneFileTest : public testing::Test {
 protected:
  // Records the asset paths it is asked for.
  AssetResolver RecordingAssets() {
    // Only the texture loader is replaced; the other loaders stay those of the placeholder
    // resolver. The old loader is copied out first because the new one calls it. The lambda
    // captures this, so the resolver must not be used after the fixture is gone.
    AssetResolver r = PlaceholderAssets();
    auto placeholder = r.loadTexture;
    r.loadTexture = [this, placeholder](const std::string& path) {
      requested.push_back(path);
      // Stands for an unreadable file. The scene loader has to turn this exception into a
      // SceneFileError that keeps its text.
      if (path.ends_with("missing.png")) throw std::runtime_error("no such file");
      return placeholder(path);
    };
    return r;
  }
  // Only the second file can be exchanged; the menu stays the same. The name paired with each text
  // is the one messages give and the base for its asset paths.
  void LoadMain(const char* tourFile = kTourFile) {
    runtime.SetScene(
        LoadSceneJson({{"scenes/menu.json", kMenuFile}, {"scenes/tour.json", tourFile}}, RecordingAssets()));
  }
  // Paths start below the scene's root, as in "Canvas/Start". Inactive objects are found too,
  // which the tests need for Canvas/Tour.
  Object& Find(std::string_view path) {
    Transform* t = runtime.GetScene().Root().GetTransform().Find(path);
    EXPECT_TRUE(t) << path;
    return t->GetObject();
  }
  // Looks the controller up again on each call, so it follows the runtime when a test sets another
  // scene.
  TourTestManager& Manager() { return *Find("Canvas/Tour").GetComponent<TourTestManager>(); }

  Runtime runtime;
  // One entry for each texture request, in order. Tests compare the whole vector, so a second load
  // of the same texture would show.
  std::vector<std::string> requested;
};

// References are compared by address: an object with equal contents would not do, as a field must
// point at the very object in the scene.
TEST_F(SceneFileTest, TwoFilesLoadIntoOneSceneWithEveryKindOfValue) {
  LoadMain();
  Scene& scene = runtime.GetScene();
  Object& tour = Find("Canvas/Tour");
  EXPECT_FALSE(tour.Active());
  EXPECT_EQ(tour.GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(tour.GetTransform().LocalAngles().y, 90, 1e-3);

  TourTestManager& m = Manager();
  EXPECT_EQ(m.count, 7);
  EXPECT_EQ(m.speed, 2.5f);
  EXPECT_EQ(m.title, "Tour");
  EXPECT_EQ(m.status, StatusTest::Done);
  EXPECT_EQ(m.offset, (Vec3{1, 2, 3}));
  // The file gives three numbers, 0.5, 0.25 and 1; the alpha left out becomes 1.
  EXPECT_EQ(m.tint, (Color{0.5f, 0.25f, 1, 1}));
  ASSERT_EQ(m.rooms.size(), 2u);
  EXPECT_EQ(m.rooms[0].title, "Lobby");
  EXPECT_EQ(m.rooms[0].target.get(), &Find("Canvas/Start"));
  EXPECT_EQ(m.rooms[0].label.get(), Find("Canvas/Title").GetComponent<Text>());
  // A null in the file is a valid empty reference, not a mistake.
  EXPECT_FALSE(m.rooms[1].target);
  EXPECT_EQ(m.txtTitle.get(), Find("Canvas/Title").GetComponent<Text>());
  EXPECT_EQ(m.btnStart.get(), Find("Canvas/Start").GetComponent<Button>());
  EXPECT_EQ(m.row.get(), scene.FindTemplate("Row"));
  // The scene keeps the template's own tree only as a pattern for instances, so it must not count
  // as active.
  EXPECT_FALSE(scene.FindTemplate("Row")->Root().ActiveInTree());
  EXPECT_EQ(m.icon, scene.FindAsset("icon"));
  // Stops the test if either pointer is empty, since the lines below go through both.
  ASSERT_TRUE(m.icon && m.icon->texture);
  EXPECT_EQ(m.icon->texture, scene.FindAsset("iconTex"));
  EXPECT_EQ(m.icon->texture->width, 2);
  // "img/icon.png" is resolved against the folder of scenes/menu.json. The image on Start and the
  // controller both use the icon, and the single entry shows that they share one load.
  EXPECT_EQ(requested, std::vector<std::string>{"scenes/img/icon.png"});
  ASSERT_EQ(m.onReady.bindings.size(), 1u);
  // The constant is held as the number 1.0, although the handler it is meant for takes an int32_t.
  EXPECT_EQ(m.onReady.bindings[0].args, std::vector<Value>{1.0});

  Object& start = Find("Canvas/Start");
  PanelRect& rect = *start.GetPanelRect();
  EXPECT_EQ(rect.anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(rect.anchorMax, (Vec2{0.5f, 0.5f}));  // left out: the default
  EXPECT_EQ(rect.offset, (Vec2{10, 20}));
  EXPECT_EQ(rect.size, (Vec2{200, 80}));
  // In "#FF000080" the last pair of digits is the alpha: hexadecimal 80 is 128, so 128 / 255,
  // about 0.5.
  EXPECT_EQ(start.GetComponent<Image>()->color, (Color{1, 0, 0, 128 / 255.f}));
  EXPECT_EQ(Find("Canvas/Title").GetComponent<Text>()->alignment, TextAlign::UpperLeft);

  // One click runs all three bindings of Start, which set selected, picked and mode. The handlers
  // run even though the controller's object is inactive.
  start.GetComponent<Button>()->onClick.Invoke();
  Find("Canvas/Gyro").GetComponent<Toggle>()->onValueChanged.Invoke(true);  // no constant: gets the state
  EXPECT_EQ(m.selected, 3);
  EXPECT_EQ(m.picked, "2:a \"b\"");
  EXPECT_EQ(m.mode, StatusTest::Busy);
  EXPECT_TRUE(m.toggled);
}

TEST_F(SceneFileTest, TemplateReferencesPointIntoEachInstance) {
  LoadMain();
  Object& parent = Find("Canvas");
  // Row was loaded with references to its own parts. They must lead to the parts of this copy, or
  // every instance would change the template's tree instead.
  Object& copy = MakeInstance(*Manager().row, &parent.GetTransform());
  Probe* probe = copy.GetComponent<Probe>();
  ASSERT_TRUE(probe);
  // The file says ".", the root of the template, which in an instance is the copy itself.
  EXPECT_EQ(probe->target.get(), &copy);
  Transform* label = copy.GetTransform().Find("Label");
  ASSERT_TRUE(label);
  EXPECT_EQ(probe->label.get(), label->GetObject().GetComponent<Text>());
  EXPECT_EQ(probe->other.get(), &Find("Canvas/Title"));  // outside the template: kept
}

// Puts the dump in the place of the component's JSON, loads the result and dumps again. Equal
// dumps show that a load neither loses nor changes what the dump wrote.
TEST_F(SceneFileTest, DumpUsesTheFileFormsAndLoadsBackToTheSameState) {
  LoadMain();
  nlohmann::ordered_json dump = DumpComponent(Manager());
  EXPECT_EQ(dump["type"], "TourTestManager");
  EXPECT_EQ(dump["status"], "Done");
  EXPECT_EQ(dump["speed"], 2.5);
  EXPECT_EQ(dump["btnStart"], "Canvas/Start#Button");
  // The dump adds the component's type to the path even where the file left it out: "Canvas/Title"
  // in the file comes back as "Canvas/Title#Text".
  EXPECT_EQ(dump["rooms"][0]["label"], "Canvas/Title#Text");
  EXPECT_EQ(dump["rooms"][1]["target"], nullptr);
  EXPECT_EQ(dump["row"], "Row");
  EXPECT_EQ(dump["icon"], "icon");
  EXPECT_EQ(dump["onReady"][0], "TourTestManager.ButtonSelect(1)");

  nlohmann::json tour = nlohmann::json::parse(kTourFile);
  // Converting to plain json sorts the keys, so the reload must not depend on the order in which
  // the dump wrote them.
  tour["objects"][0]["components"][0] = nlohmann::json(dump);
  std::string reloaded = tour.dump();
  // Clears the runtime first, so the second dump can only come from the reloaded scene.
  runtime.SetScene(nullptr);
  LoadMain(reloaded.c_str());
  EXPECT_EQ(DumpComponent(Manager()), dump);

  nlohmann::ordered_json scene = DumpScene(runtime.GetScene());
  EXPECT_EQ(scene["objects"][0]["name"], "Canvas");
  // What the file writes as "rect" is a component in the dump, listed ahead of Canvas.
  EXPECT_EQ(scene["objects"][0]["components"][0]["type"], "PanelRect");
  // Index 3 is Tour, added after Start, Title and Gyro.
  EXPECT_EQ(scene["objects"][0]["children"][3]["active"], false);
  // Templates appear by name only, without their trees.
  EXPECT_EQ(scene["templates"], nlohmann::ordered_json::array({"Row"}));
}

TEST_F(SceneFileTest, ManifestListsFilesRelativeToItself) {
  // The process id keeps test runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("orv_scene_file_" + std::to_string(::getpid()));
  // Also creates the parent folder. An ofstream does not create folders, so this has to come
  // before the writes.
  std::filesystem::create_directories(dir / "main");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a load reads it.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
  write("main/menu.json", kMenuFile);
  write("main/tour.json", kTourFile);
  write("main/scene.json", R"({"files": ["menu.json", "tour.json"]})");
  // The first entry exists and the second does not, so the message must name gone.json and not the
  // manifest.
  write("main/broken.json", R"({"files": ["menu.json", "gone.json"]})");

  runtime.SetScene(LoadSceneManifest((dir / "main/scene.json").string(), RecordingAssets()));
  EXPECT_EQ(runtime.GetScene().Name(), "scene");
  EXPECT_EQ(Manager().count, 7);
  // No image is written to this folder; the placeholder loader answers for the path.
  EXPECT_EQ(requested, std::vector<std::string>{(dir / "main/img/icon.png").string()});

  try {
    LoadSceneManifest((dir / "main/broken.json").string(), RecordingAssets());
    // Reached only when the load above did not throw.
    ADD_FAILURE() << "loaded a manifest with a missing file";
  } catch (const SceneFileError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "main/gone.json").string() + ": cannot read the file");
  }
  std::filesystem::remove_all(dir);
}

// A correct scene loaded ahead of each faulty file, so that the names the cases refer to exist.
// Its layout is part of the expected messages: "the first is at base.json:
// /objects/1/components/0" holds only while Manager is the second root object, and "it has
// PanelRect, Image, Button" only while Start has these components.
const char* kBaseFile = R"json({
  "objects": [
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Title", "rect": {}, "components": [{"type": "Text"}]},
      {"name": "Start", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Manager", "components": [{"type": "TourTestManager"}]}],
  "templates": [{"name": "Row", "components": [{"type": "Probe"}]}],
  "assets": {"tex": {"type": "Texture", "file": "tex.png"}, "icon": {"type": "Sprite", "texture": "tex"}}
})json";

// Wraps the fields in one object with one Probe, so a mistake in them lies below
// /objects/0/components/0. The fields are pasted as raw JSON after a comma, so they must hold at
// least one key with its value.
std::string ProbeFile(const std::string& fields) {
  return R"({"objects": [{"name": "P", "components": [{"type": "Probe", )" + fields + "}]}]}";
}

struct BadFile {
  std::string text;
  // Empty when the text cannot be parsed, as there is no tree to point into; the reason then
  // follows the file name directly.
  std::string pointer;  // where the message says the mistake is
  // Looked for anywhere in the message, so a case can give just the telling part.
  std::string reason;
};

TEST_F(SceneFileTest, MeshesComeFromModelFilesByName) {
  AssetResolver r = PlaceholderAssets();
  std::vector<std::string> asked;
  auto level = std::make_shared<Mesh>();
  // Null means that the model has no mesh of this name, which the scene loader must report as a
  // mistake in the file. The request is noted as path#mesh, so one string checks both arguments.
  r.loadModelMesh = [&](const std::string& path, const std::string& mesh) -> std::shared_ptr<Mesh> {
    asked.push_back(path + "#" + mesh);
    return mesh == "Level0" ? level : nullptr;
  };
  const char* file = R"({"assets": {"floor": {"type": "Mesh", "file": "units/type36.gltf", "mesh": "Level0"}},
                         "objects": [{"name": "A", "components": [{"type": "Renderer", "mesh": "floor"}]}]})";
  runtime.SetScene(LoadSceneJson({{"scenes/showunit.json", file}}, r));
  EXPECT_EQ(asked, std::vector<std::string>{"scenes/units/type36.gltf#Level0"});
  EXPECT_EQ(runtime.GetScene().FindAsset("floor"), level);

  const char* missing = R"({"assets": {"roof": {"type": "Mesh", "file": "type36.gltf", "mesh": "Roof"}}, "objects": []})";
  try {
    LoadSceneJson({{"scenes/showunit.json", missing}}, r);
    ADD_FAILURE() << "loaded a mesh the model does not have";
  } catch (const SceneFileError& e) {
    // The pointer must lead to the "mesh" key and not to the asset or its file, since the mesh
    // name is what is wrong.
    EXPECT_NE(std::string(e.what()).find("/assets/roof/mesh"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("has no mesh \"Roof\""), std::string::npos) << e.what();
  }
}

// A feature's own primitive, registered the way the tour registers its sphere.
std::shared_ptr<Mesh> MakeWedge(Vec3 size) {
  // A single triangle whose corners carry size.x and size.y, so the positions show whether "size"
  // arrived from the file; size.z is not used. The size [2, 3, 1] gives corners at the origin, {2,
  // 0, 0} and {0, 3, 0}.
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{0, 0, 0}, {size.x, 0, 0}, {0, size.y, 0}};
  return mesh;
}
// Initialising a constant allows the call at namespace scope, so the primitive is there before a
// test body runs. The value tells whether the name was still free.
const bool kWedgeRegistered = RegisterMeshPrimitive({"testWedge", MakeWedge});

TEST_F(SceneFileTest, MeshPrimitivesAreTheEnginesAndThoseFeaturesRegister) {
  ASSERT_TRUE(kWedgeRegistered);
  EXPECT_FALSE(RegisterMeshPrimitive({"box", MakeWedge})) << "a taken name stays with its first owner";
  const char* file = R"({"assets": {"wedge": {"type": "Mesh", "primitive": "testWedge", "size": [2, 3, 1]},
                                    "box": {"type": "Mesh", "primitive": "box"}},
                         "objects": []})";
  runtime.SetScene(LoadSceneJson({{"scene.json", file}}, PlaceholderAssets()));
  auto wedge = std::dynamic_pointer_cast<Mesh>(runtime.GetScene().FindAsset("wedge"));
  ASSERT_NE(wedge, nullptr);
  EXPECT_EQ(wedge->positions, (std::vector<Vec3>{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}));
  auto box = std::dynamic_pointer_cast<Mesh>(runtime.GetScene().FindAsset("box"));
  ASSERT_NE(box, nullptr);
  // A wedge has 3 positions, so 24 shows that the refused registration above did not replace the
  // engine's box.
  EXPECT_EQ(box->positions.size(), 24u);

  const char* unknown = R"({"assets": {"m": {"type": "Mesh", "primitive": "cone"}}, "objects": []})";
  try {
    LoadSceneJson({{"scene.json", unknown}}, PlaceholderAssets());
    ADD_FAILURE() << "loaded an unknown primitive";
  } catch (const SceneFileError& e) {
    // The message lists the known primitives, including the one registered by this test program,
    // so registering another one here changes the expected text.
    EXPECT_STREQ(e.what(), "scene.json: /assets/m/primitive: a mesh is a \"box\", a \"quad\" or a \"testWedge\", not \"cone\"");
  }
}

TEST_F(SceneFileTest, MistakesNameTheFileThePathAndTheReason) {
  // The place of the component in the cases with one object and one component; the key at fault is
  // appended to it.
  const std::string probe = "/objects/0/components/0";
  // Each text holds one mistake. The pointer leads to the faulty key or value, or to the object
  // itself when a key is missing. In the first case the stray brace is the 14th character of the
  // line, hence column 14. The two number cases fail at different points: 1e99999 is too large
  // even for a double and stops the parser, while -1e300 parses and is then too large for a 32-bit
  // float.
  const std::vector<BadFile> cases = {
      {"{\"objects\": [}", "", "parse error at line 1, column 14"},
      {R"({"objects": [], "object": []})", "/object", "unknown key \"object\" of a scene file"},
      {R"({"objects": [{"name": "A", "compnents": []}]})", "/objects/0/compnents",
       "unknown key \"compnents\" of an object"},
      {R"({"objects": [{"components": []}]})", "/objects/0", "an object needs \"name\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", probe + "/type",
       "unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})", probe + "/type",
       "set by its \"transform\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Text", "txt": "x"}]}]})", probe + "/txt",
       "unknown field \"txt\" of Text (fields: color, hitTarget, text, fontSize, alignment, bestFit, minSize, maxSize, ellipsis)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": "big"}]}]})", probe + "/fontSize",
       "expected an integer, got a string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": 1.5}]}]})", probe + "/fontSize",
       "expected an integer, got 1.5"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Text", "alignment": "Middle"}]}]})", probe + "/alignment",
       "unknown value \"Middle\", expected one of UpperLeft, UpperCenter"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": "#FF00"}]}]})", probe + "/color",
       "bad colour \"#FF00\""},
      {R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})", "/objects/0/transform/position",
       "expected [x, y, z], got 2 values"},
      {R"({"objects": [{"name": "A", "transform": {"position": [1, 1e99999, 0]}}]})",
       "/objects/0/transform/position/1", "number overflow parsing '1e99999'"},
      {R"({"objects": [{"name": "A", "transform": {"position": [1, -1e300, 0]}}]})",
       "/objects/0/transform/position/1", "-1e+300 is out of the range of a 32-bit float"},
      {ProbeFile(R"j("rooms": [{"titel": "x"}])j"), probe + "/rooms/0/titel", "unknown field \"titel\" of the record"},
      {ProbeFile(R"j("target": 5)j"), probe + "/target", "expected a path, got a number"},
      {ProbeFile(R"j("other": "Canvas/Nope")j"), probe + "/other",
       "no object at \"Canvas/Nope\" (no \"Nope\" below \"Canvas\")"},
      {ProbeFile(R"j("other": "Menu")j"), probe + "/other", "no object at \"Menu\" (no root object \"Menu\")"},
      {ProbeFile(R"j("target": "./Label")j"), probe + "/target", "\"./Label\" is relative"},
      {ProbeFile(R"j("label": "Canvas/Start#Image")j"), probe + "/label",
       "\"Canvas/Start#Image\" is Image, the field takes Text"},
      {ProbeFile(R"j("label": "Canvas/Start")j"), probe + "/label",
       "\"Canvas/Start\" has no component of type Text (it has PanelRect, Image, Button)"},
      {ProbeFile(R"j("label": "Canvas/Title#Label")j"), probe + "/label",
       "\"Canvas/Title\" has no component of type Label"},
      {ProbeFile(R"j("row": "Column")j"), probe + "/row", "unknown template \"Column\""},
      {ProbeFile(R"j("icon": "nope")j"), probe + "/icon", "unknown asset \"nope\""},
      {ProbeFile(R"j("icon": "tex")j"), probe + "/icon", "asset \"tex\" is Texture, the field takes Sprite"},
      {ProbeFile(R"j("task": "running")j"), probe + "/task", "a task is started by code"},
      {ProbeFile(R"j("onHit": ["TourTestManager.ButtonSelect(3"])j"), probe + "/onHit/0",
       "bad binding: expected \",\" or \")\""},
      {ProbeFile(R"j("onHit": ["Nobody.ButtonGo"])j"), probe + "/onHit/0", "unknown controller class \"Nobody\""},
      {ProbeFile(R"j("onHit": ["OtherTestManager.ButtonGo"])j"), probe + "/onHit/0",
       "no controller OtherTestManager in the scene"},
      {ProbeFile(R"j("onHit": ["TourTestManager.ButtonSelect(1)", "TourTestManager.Foo"])j"), probe + "/onHit/1",
       "TourTestManager has no handler Foo"},
      {ProbeFile(R"j("onHit": ["TourTestManager.ButtonPick(1)"])j"), probe + "/onHit/0",
       "TourTestManager.ButtonPick expects 2 argument(s), got 1"},
      {ProbeFile(R"j("onHit": ["TourTestManager.ButtonSelect(\"x\")"])j"), probe + "/onHit/0",
       "TourTestManager.ButtonSelect argument 1: expected a whole number, got \"x\""},
      {ProbeFile(R"j("onHit": ["TourTestManager.ButtonSelect"])j"), probe + "/onHit/0",
       "TourTestManager.ButtonSelect argument 1: expected a whole number, got none"},  // a plain event passes nothing
      {ProbeFile(R"j("onHit": ["TourTestManager.ButtonMode(Sleepy)"])j"), probe + "/onHit/0",
       "TourTestManager.ButtonMode argument 1: "},
      {R"({"objects": [{"name": "Second", "components": [{"type": "TourTestManager"}]}]})", probe,
       "a second TourTestManager in the scene (the first is at base.json: /objects/1/components/0)"},
      {R"({"templates": [{"name": "Row"}]})", "/templates/0/name",
       "template \"Row\" is declared twice (first at base.json: /templates/0)"},
      {R"({"under": "Canvas/Menu", "objects": []})", "/under", "no object at \"Canvas/Menu\""},
      {R"({"assets": {"t": {"type": "Texture", "file": "missing.png"}}})", "/assets/t/file",
       "cannot load \"scenes/missing.png\": no such file"},
      {R"({"assets": {"tex": {"type": "Texture", "file": "b.png"}}})", "/assets/tex",
       "asset \"tex\" is declared twice"},
      {R"({"assets": {"s": {"type": "Sprite", "texture": "icon"}}})", "/assets/s/texture",
       "asset \"icon\" is Sprite, not Texture"},
  };
  for (const BadFile& c : cases) {
    // All cases fail on the same source lines, so the trace is what tells which text was being
    // loaded.
    SCOPED_TRACE(c.text);
    try {
      // The good file comes first, so in the duplicate cases the mistake is placed in case.json
      // and base.json is named as the first owner.
      LoadSceneJson({{"base.json", kBaseFile}, {"scenes/case.json", c.text}}, RecordingAssets());
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      std::string message = e.what();
      std::string where = "scenes/case.json: " + (c.pointer.empty() ? "" : c.pointer + ": ");
      // Searching backwards from position 0 can match only at the very start, so 0 means that the
      // message begins with the file and the pointer.
      EXPECT_EQ(message.rfind(where, 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

// A tree nested 20 000 levels deep would overflow the stack of any recursive walk; the parse stops
// at the limit and says where.
TEST_F(SceneFileTest, AFileNestedTooDeepFailsWithThePlace) {
  std::string deep = R"({"objects": [)";
  // Each pass opens an object and its children array, and the next loop closes both again. The
  // text is therefore valid JSON, and its depth is the only thing wrong with it.
  for (int i = 0; i < 20000; ++i) deep += R"({"name": "A", "children": [)";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  deep += "]}";
  try {
    LoadSceneJson({{"base.json", kBaseFile}, {"scenes/deep.json", deep}}, RecordingAssets());
    ADD_FAILURE() << "loaded";
  } catch (const SceneFileError& e) {
    std::string message = e.what();
    // The pointer repeats /children/0 for level after level, so only the first 200 characters are
    // printed on failure.
    EXPECT_EQ(message.rfind("scenes/deep.json: /objects/0/children/0/children/0/", 0), 0u) << message.substr(0, 200);
    EXPECT_TRUE(message.ends_with("/children/0: nested deeper than 256 levels")) << message.substr(message.size() - 200);
  }
}

// ---- templates of their own ------------------------------------------------------------------

// A move-room tree as a package brings it: a button bound to the scene's controller, references
// into its own tree, and a texture of the caller's shown by an image and named by a probe.
const char* kOwnTemplate = R"json({"rect": {}, "children": [
  {"name": "Move", "rect": {}, "children": [{"name": "Label", "rect": {}, "components": [{"type": "Text"}]}],
   "components": [
     {"type": "Image", "sprite": "roomTex"},
     {"type": "Button", "onClick": ["TourTestManager.ButtonSelect(2)"]},
     {"type": "Probe", "label": "./Move/Label", "target": ".", "icon": "roomTex"}]}]})json";

// LoadTemplateJson adds a template to an existing scene and binds to its controller, so each test
// starts with the main scene loaded.
class OwnTemplateTest : public SceneFileTest {
 protected:
  void SetUp() override { LoadMain(); }

  // Has "roomTex"; "broken" fails as a damaged file would.
  TemplateAssets Assets() {
    // Null says that the name is unknown, an exception that the asset cannot be loaded. The loader
    // must word them differently: "unknown asset" and "cannot load asset".
    return [this](std::string_view name) -> std::shared_ptr<Asset> {
      if (name == "broken") throw std::runtime_error("not a PNG or JPEG file");
      return name == "roomTex" ? roomTex : nullptr;
    };
  }

  std::shared_ptr<Texture> roomTex = std::make_shared<Texture>();
};

TEST_F(OwnTemplateTest, ReferencesPointIntoEachInstanceAndAssetsComeFromTheCaller) {
  Scene& scene = runtime.GetScene();
  // The tree is handed over already parsed; "moveroom.json" is the name that error messages begin
  // with.
  Template& t = LoadTemplateJson(scene, "moveRoom", "moveroom.json", nlohmann::json::parse(kOwnTemplate), Assets());
  EXPECT_EQ(scene.FindTemplate("moveRoom"), &t);
  EXPECT_FALSE(t.Root().ActiveInTree());

  Object& copy = MakeInstance(t, &Find("Canvas").GetTransform());
  Object& move = copy.GetTransform().GetChild(0).GetObject();
  Probe* probe = move.GetComponent<Probe>();
  ASSERT_TRUE(probe);
  // The probe sits on Move, yet "." means the root of the template, so target is the copy and not
  // Move.
  EXPECT_EQ(probe->target.get(), &copy);
  EXPECT_EQ(probe->label.get(), move.GetTransform().GetChild(0).GetObject().GetComponent<Text>());
  Image* image = move.GetComponent<Image>();
  // In a scene file a Texture named in a sprite field is refused. Here the caller's texture is
  // accepted and gets a sprite made around it.
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->texture, roomTex) << "a sprite field shows the caller's texture";
  EXPECT_EQ(probe->icon, image->sprite) << "one sprite per texture";
  move.GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(Manager().selected, 2);
}

TEST_F(OwnTemplateTest, AMistakeNamesTheDocumentAndPathAndLeavesNothingBehind) {
  // The document is the template's root object itself, so pointers start at /children and not at
  // /objects.
  const std::string probe = "/children/0/components/0";
  // A exists and has only the child B, so "./A/C" fails at its last step.
  auto probeTree = [](const std::string& fields) {
    return R"({"children": [{"name": "A", "children": [{"name": "B"}], "components": [{"type": "Probe", )" +
           fields + "}]}]}";
  };
  // Such a template may use its own tree, the caller's assets and the scene's controllers.
  // "Canvas/Title" and "Row" do exist in the loaded scene and are still refused, because they lie
  // outside the template.
  const std::vector<BadFile> cases = {
      {R"({"name": "Other"})", "/name", "named \"moveRoom\" by its loader"},
      {R"({"children": [{"name": "A", "components": [{"type": "Nope"}]}]})", probe + "/type",
       "unknown component type \"Nope\""},
      {probeTree(R"j("onHit": ["OtherTestManager.ButtonGo"])j"), probe + "/onHit/0",
       "no controller OtherTestManager in the scene"},
      {probeTree(R"j("onHit": ["TourTestManager.Foo"])j"), probe + "/onHit/0", "TourTestManager has no handler Foo"},
      {probeTree(R"j("target": "./A/C")j"), probe + "/target", "no object at \"./A/C\""},
      {probeTree(R"j("other": "Canvas/Title")j"), probe + "/other", "outside the template"},
      {probeTree(R"j("row": "Row")j"), probe + "/row", "not to templates"},
      {probeTree(R"j("icon": "nope")j"), probe + "/icon", "unknown asset \"nope\""},
      {probeTree(R"j("icon": "broken")j"), probe + "/icon", "cannot load asset \"broken\": not a PNG or JPEG file"},
  };
  Scene& scene = runtime.GetScene();
  // Both counts are taken before the first attempt. A failed load must leave them unchanged, also
  // because each case uses the name moveRoom again.
  const size_t templates = scene.Templates().size();
  const int stored = scene.Store().GetTransform().ChildCount();
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      LoadTemplateJson(scene, "moveRoom", "moveroom.json", nlohmann::json::parse(c.text), Assets());
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      std::string message = e.what();
      EXPECT_EQ(message.rfind("moveroom.json: " + c.pointer + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(scene.Templates().size(), templates);
    EXPECT_EQ(scene.Store().GetTransform().ChildCount(), stored);
  }
}

}  // namespace
}  // namespace orv
