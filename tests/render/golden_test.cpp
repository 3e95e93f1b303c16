// Frames compared with stored pictures in tests/render/golden/, pixel by pixel within a
// tolerance that absorbs rasteriser rounding but not a missing, moved or miscoloured element.
// To regenerate the pictures after an intended change of the look, run the tests with
//   ORVANTA_UPDATE_GOLDEN=1 ctest -R render_test
// and look at the new files before keeping them.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <unistd.h>

#include "backends/linux/image_codecs.h"
#include "engine/scene_file/scene_file.h"
#include "gl_fixture.h"
#include "platform/ui.h"
#include "platform/xr.h"
#include "tour/tour_sphere.h"

namespace orv::test {
namespace {

// A channel 24 away still passes and 25 does not.
constexpr int kChannelTolerance = 24;           // per channel, of 255
// At 480 by 270 there are 129600 pixels, so up to 518 may be off and 519 fail.
constexpr double kAllowedOffPixels = 0.004;     // share of pixels beyond it

std::string GoldenPath(const std::string& name) { return std::string(ORVANTA_SOURCE_DIR) + "/tests/render/golden/" + name + ".png"; }

// A file that can't be opened gives an empty vector, so a missing picture shows up as a decoding
// error in the caller. The stream buffer iterator copies raw bytes and skips no whitespace.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Expects tightly packed RGBA of width * height * 4 bytes, top row first. Alpha is not compared.
void ExpectMatchesGolden(const std::string& name, std::span<const uint8_t> rgba, int width, int height) {
  std::string path = GoldenPath(name);
  // Only the variable's presence counts, so setting it to 0 writes the pictures too.
  if (std::getenv("ORVANTA_UPDATE_GOLDEN")) {
    auto png = EncodePng(rgba, width, height);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The skip returns from this function alone and the test goes on, so a test with two pictures
    // writes both in one run.
    GTEST_SKIP() << "wrote " << path;
  }
  std::string error;
  auto golden = DecodeImage(ReadBytes(path), &error);
  ASSERT_TRUE(golden) << path << ": " << error << " (ORVANTA_UPDATE_GOLDEN=1 writes it)";
  // The sizes have to match before the loop, which uses the same byte offset in both pictures.
  ASSERT_EQ(golden->width, width) << path;
  ASSERT_EQ(golden->height, height) << path;
  size_t off = 0;
  for (size_t p = 0; p < rgba.size(); p += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(rgba[p + c]) - int(golden->pixels[p + c])) > kChannelTolerance) {
        ++off;
        // Leaving at the first channel that is off counts a pixel once, however many of its
        // channels differ.
        break;
      }
  double share = double(off) / double(width * height);
  if (share > kAllowedOffPixels) {
    // The frame goes to the temporary folder under a fixed name, so the next failure of the same
    // picture replaces it.
    std::string actual = (std::filesystem::temp_directory_path() / (name + "-actual.png")).string();
    auto png = EncodePng(rgba, width, height);
    std::ofstream(actual, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ADD_FAILURE() << name << ": " << off << " pixels differ from " << path << "; this frame is in " << actual;
  }
}

// Calls pixel(x, y) for each texel, row 0 first. Components have to lie within 0 to 1; they are
// scaled by 255 and cut off, not rounded, so 0.85 becomes 216.
std::shared_ptr<Texture> MakeTexture(int width, int height, auto pixel) {
  auto t = std::make_shared<Texture>();
  t->width = width;
  t->height = height;
  t->pixels.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Color c = pixel(x, y);
      uint8_t* p = &t->pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
      p[0] = uint8_t(c.r * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.b * 255), p[3] = uint8_t(c.a * 255);
    }
  return t;
}

// A panorama half: a hue ramp across, darker towards the poles, with a white column every
// 8th of its width so that direction errors show.
std::shared_ptr<Texture> PanoramaHalf(float hueBase) {
  return MakeTexture(256, 256, [hueBase](int x, int y) {
    // The sine is 0 at rows 0 and 255 and nearly 1 in the middle, which gives the dark poles.
    float band = std::sin(float(y) / 255.f * std::numbers::pi_v<float>);
    // Returned before the band is applied, so the columns at x = 0, 32, up to 224 stay white right
    // to the poles.
    if (x % 32 == 0) return Color{1, 1, 1, 1};
    float u = float(x) / 255.f;
    // A hueBase of 1 gives red without blue and 0 gives blue without red, so the two halves can't
    // be mistaken for each other.
    return Color{hueBase * band, (0.3f + 0.6f * u) * band, (1 - hueBase) * band, 1};
  });
}

Object& MakeCamera(Vec3 position, Vec3 euler, Color clear = {0.1f, 0.1f, 0.12f, 1}) {
  Object& o = CreateObject("Camera");
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetAngles(euler);
  auto& camera = o.AddComponent<Camera>();
  // Set here so that the stored pictures don't depend on the component's default field of view.
  camera.fieldOfView = 70;
  camera.clearColor = clear;
  return o;
}

// The texture goes under the name "dayTexture" whatever the shader. It may be null, as for the
// "standard" cube, which is coloured by its material alone.
std::shared_ptr<Material> MakeMaterial(std::string shader, std::shared_ptr<Texture> main) {
  auto m = std::make_shared<Material>();
  m->shader = std::move(shader);
  m->SetTexture("dayTexture", std::move(main));
  return m;
}

// A cube of side 1 round the origin. Each face has its own four vertices, 24 in all, because a
// corner shared between faces could hold only one normal and one uv.
std::shared_ptr<Mesh> Cube() {
  auto mesh = std::make_shared<Mesh>();
  std::vector<uint32_t> indices;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // The first edge direction must not be parallel to the normal, or the cross product below
    // would be zero and the face would collapse to a line; the faces along y therefore use x.
    Vec3 a = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 b = Cross(n, a);
    auto base = uint32_t(mesh->positions.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : corners) {
      mesh->positions.push_back((n + a * c[0] + b * c[1]) * 0.5f);
      mesh->normals.push_back(n);
      mesh->uvs.push_back({(c[0] + 1) / 2, (c[1] + 1) / 2});
    }
    // Two triangles share the diagonal from corner 0 to corner 2. The indices are offset by the
    // vertices already there, so the third face starts at 8. With b taken from n and a, every face
    // winds the same way about its normal.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->submeshes.push_back(indices);
  return mesh;
}

// A world canvas one metre wide in front of the viewer with a panel and a label.
void MakeWorldCanvas(Vec3 position) {
  Object& canvasObject = CreateObject("WorldCanvas", nullptr, true);
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.worldSpace = true;
  canvasObject.GetPanelRect()->size = {400, 200};
  canvasObject.GetTransform().SetPosition(position);
  // At 0.0025 m a unit, the canvas of 400 by 200 is 1 m by 0.5 m and the panel 0.9 m by 0.35 m.
  canvasObject.GetTransform().SetLocalScale({0.0025f, 0.0025f, 0.0025f});
  Object& panel = CreateObject("Panel", &canvasObject.GetTransform(), true);
  panel.GetPanelRect()->size = {360, 140};
  panel.AddComponent<Image>().color = {0.1f, 0.2f, 0.5f, 0.85f};
  Object& label = CreateObject("Label", &panel.GetTransform(), true);
  label.GetPanelRect()->anchorMin = {0, 0};
  label.GetPanelRect()->anchorMax = {1, 1};
  // With the anchors on opposite corners, size is a difference from the parent, so 0 fills the
  // panel.
  label.GetPanelRect()->size = {0, 0};
  auto& text = label.AddComponent<Text>();
  text.text = "Living room";
  text.fontSize = 48;
}

class GoldenTest : public GlTest {
 protected:
  void BuildTourRoom() {
    // The camera stands at the sphere's centre and is turned by 20 degrees, so the canvas straight
    // ahead along z appears off centre and a mirrored view would not match.
    MakeCamera({0, 0, 0}, {0, 20, 0});
    Object& sphere = CreateObject("TourSphere");
    auto& r = sphere.AddComponent<Renderer>();
    r.mesh = MakeTourSphere();
    r.materials = {MakeMaterial("unlit", PanoramaHalf(1)), MakeMaterial("unlit", PanoramaHalf(0))};
    MakeWorldCanvas({0, -0.4f, 2});
    // A small screen-centred dot on a screen canvas, which stereo leaves out.
    Object& canvasObject = CreateObject("Overlay", nullptr, true);
    // designSize equals the size the tests draw at, so the dot is 8 pixels across.
    canvasObject.AddComponent<Canvas>().designSize = {480, 270};
    Object& dot = CreateObject("Reticle", &canvasObject.GetTransform(), true);
    dot.GetPanelRect()->size = {8, 8};
    dot.AddComponent<Image>();
  }

  // Builds the same scene for both pictures; blend goes to "nightBlend", 0 for the day picture and
  // 1 for the night one.
  void BuildShowUnit(float blend) {
    MakeCamera({0, 1.2f, -3}, {20, 0, 0}, {0.8f, 0.85f, 0.9f, 1});
    Object& unit = CreateObject("Unit");
    unit.GetTransform().SetPosition({-0.5f, 0.2f, 0});
    unit.GetTransform().SetAngles({0, 30, 0});
    auto& r = unit.AddComponent<Renderer>();
    r.mesh = Cube();
    auto day = MakeTexture(64, 64, [](int x, int y) {
      // Squares of 8 texels, 8 to a side. The night texture has the same pattern in other colours,
      // so only the blend tells the two pictures apart.
      return ((x / 8 + y / 8) % 2) ? Color{0.95f, 0.75f, 0.4f, 1} : Color{0.9f, 0.9f, 0.85f, 1};
    });
    auto night = MakeTexture(64, 64, [](int x, int y) {
      return ((x / 8 + y / 8) % 2) ? Color{0.1f, 0.1f, 0.3f, 1} : Color{0.9f, 0.8f, 0.2f, 1};
    });
    auto material = MakeMaterial("daynight", day);
    material->SetTexture("nightTexture", night);
    material->SetFloat("nightBlend", blend);
    material->SetFloat("alphaCutoff", 0.5f);
    r.materials = {material};
    // A lit cube beside it, and in front a quad cut out to a cross by "alphaCutoff".
    Object& lit = CreateObject("Lit");
    lit.GetTransform().SetPosition({1, 0.2f, 0.5f});
    lit.GetTransform().SetAngles({0, -25, 0});
    auto& litRenderer = lit.AddComponent<Renderer>();
    litRenderer.mesh = Cube();
    litRenderer.materials = {MakeMaterial("standard", nullptr)};
    litRenderer.materials[0]->color = {0.3f, 0.7f, 0.4f, 1};
    Object& cross = CreateObject("Cross");
    cross.GetTransform().SetPosition({0.2f, 0.6f, -1.2f});
    auto& crossRenderer = cross.AddComponent<Renderer>();
    crossRenderer.mesh = std::make_shared<Mesh>();
    crossRenderer.mesh->positions = {{-0.3f, -0.3f, 0}, {0.3f, -0.3f, 0}, {0.3f, 0.3f, 0}, {-0.3f, 0.3f, 0}};
    crossRenderer.mesh->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    crossRenderer.mesh->submeshes = {{0, 1, 2, 0, 2, 3}};
    auto crossMaterial = MakeMaterial("unlit", MakeTexture(32, 32, [](int x, int y) {
      // Both bars cover texels 12 to 19 of 32, so the cross is centred and looks the same with u
      // or v flipped.
      bool bar = (x >= 12 && x < 20) || (y >= 12 && y < 20);
      // Outside the bars alpha is 0.2, below the cutoff of 0.5, while the colour stays red: if the
      // cutoff had no effect, the corners would show up red.
      return Color{0.8f, 0.1f, 0.1f, bar ? 1.f : 0.2f};
    }));
    crossMaterial->SetFloat("alphaCutoff", 0.5f);
    crossRenderer.materials = {crossMaterial};
  }
};

TEST_F(GoldenTest, DemoSceneAfterReachingTheGoal) {
  AssetResolver assets{.loadTexture = [](const std::string& path) {
                         auto texture = DecodeImage(ReadBytes(path));
                         // An image that doesn't decode gives a null texture. Audio is replaced by
                         // an empty clip, since sound can't change the picture.
                         return texture ? std::make_shared<Texture>(std::move(*texture)) : nullptr;
                       },
                       .loadAudio = [](const std::string&) { return std::make_shared<AudioClip>(); }};
  runtime.SetScreenSize({270, 480});
  runtime.SetScene(LoadSceneFiles({std::string(ORVANTA_SOURCE_DIR) + "/sample/demo/scene.json"}, assets));
  runtime.Frame(1.f / 60);
  // Press reports whether the button took the press, so a disabled or missing one fails here and
  // not as a vague picture difference.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(CurrentScene().Root().GetTransform().Find("Canvas/ButtonAdd")->GetObject().GetComponent<Button>()->Press());
  // Lets 1.5 s of scene time pass in fixed steps, so anything moving is at the same point in every
  // run.
  for (int i = 0; i < 90; ++i) runtime.Frame(1.f / 60);
  ExpectMatchesGolden("demo", Draw(270, 480), 270, 480);
}

TEST_F(GoldenTest, TourRoomWithWorldCanvasAndReticle) {
  BuildTourRoom();
  ExpectMatchesGolden("tour_room", Draw(480, 270), 480, 270);
}

TEST_F(GoldenTest, TourRoomInStereo) {
  BuildTourRoom();
  ExpectMatchesGolden("tour_stereo", Draw(480, 270, true), 480, 270);
}

TEST_F(GoldenTest, ShowUnitByDayAndByNight) {
  BuildShowUnit(0);
  ExpectMatchesGolden("show_unit_day", Draw(480, 270), 480, 270);
  // An empty scene drops the day objects; otherwise the second build would add another camera and
  // a second set of cubes to them.
  runtime.SetScene(std::make_unique<Scene>());
  BuildShowUnit(1);
  ExpectMatchesGolden("show_unit_night", Draw(480, 270), 480, 270);
}

// The app itself, headless, through the script command `screenshot`. A refused loopback port as
// the content server keeps banners and links from arriving at a frame that depends on timing.
TEST(AppGoldenTest, MainMenuOfTheSampleDevelopment) {
  // The process id keeps test processes running at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("orvanta-golden-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string shot = (folder / "menu.png").string();
  // The stream is a temporary that closes at the end of the statement, so the script is complete
  // on disk before the app starts.
  std::ofstream(folder / "menu.txt") << "wait 1.2\nclick OpeningApp.Button\nframes 2\nscreenshot \"" << shot << "\"\n";
  std::string command = std::string("\"") + ORVANTA_EXE + "\" --headless --screen 270x480 --server http://127.0.0.1:9" +
                        " --data-dir \"" + (folder / "data").string() + "\" --script \"" + (folder / "menu.txt").string() +
                        "\" > \"" + (folder / "out.txt").string() + "\" 2>&1";
  int code = std::system(command.c_str());
  std::string output;
  // Reading up to a zero character takes the whole file at once, line breaks included, so a
  // failure message shows all that the app printed.
  std::getline(std::ifstream(folder / "out.txt"), output, '\0');
  ASSERT_EQ(code, 0) << output;
  std::string error;
  auto frame = DecodeImage(ReadBytes(shot), &error);
  ASSERT_TRUE(frame) << error;
  // The size comes from the screenshot itself; the comparison checks it against the stored
  // picture.
  ExpectMatchesGolden("main_menu", frame->pixels, frame->width, frame->height);
  // Reached when the asserts above pass, so after a failed run the script and the app's output
  // remain in the folder.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orv::test
