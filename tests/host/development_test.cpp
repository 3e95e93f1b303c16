/*
 * Loads a one-picture scene from a temporary folder through LoadDevelopment and checks what
 * becomes of the picture. Each test writes the picture first and then calls LoadPictureScene,
 * which writes the scene file beside it and loads it. A good picture must match DecodeImage's
 * pixels, and a bad one must end in a SceneFileError.
 */
#include "host/development.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "backends/linux/image_codecs.h"
#include "engine/scene_file/scene_file.h"
#include "platform/ui.h"

namespace orv {
namespace {

class DevelopmentTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("orvanta-development-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  // A scene whose one texture image shows the picture in `file`.
  std::unique_ptr<Scene> LoadPictureScene(const std::string& file) {
    std::string scene = R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
      "children": [{"name": "Picture", "rect": {}, "components": [{"type": "TextureImage", "texture": "pic"}]}]}],
      "assets": {"pic": {"type": "Texture", "file": ")" + file + R"("}}})";
    Write("scene.json", {scene.begin(), scene.end()});
    // LoadDevelopment returns callables; calling the first one yields the scene.
    return LoadDevelopment((folder_ / "scene.json").string()).at(0)();
  }

  std::filesystem::path folder_;
  Runtime runtime;
};

TEST_F(DevelopmentTest, APictureDecodesOnTheWorkersToTheSerialDecodersPixels) {
  std::vector<uint8_t> rgb(size_t(320) * 200 * 3);
  // The pattern repeats every 251 bytes while a row has 960, so neighbouring rows differ and a
  // misplaced row shows.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 % 251);
  // JPEG loses detail, so the reference is the same file decoded by DecodeImage, not `rgb`.
  std::vector<uint8_t> jpeg = EncodeJpeg(rgb, 320, 200, 90);
  Write("pic.jpg", jpeg);
  runtime.SetScene(LoadPictureScene("pic.jpg"));
  auto* image = runtime.GetScene().Root().GetTransform().Find("Canvas/Picture")->GetObject().GetComponent<TextureImage>();
  ASSERT_TRUE(image && image->texture);
  const Texture& texture = *image->texture;
  EXPECT_EQ(texture.width, 320);  // known from the header at once
  EXPECT_EQ(texture.height, 200);
  auto serial = DecodeImage(jpeg);
  ASSERT_TRUE(serial);
  // Given both ends, std::equal also fails when the lengths differ.
  EXPECT_TRUE(std::equal(texture.Pixels().begin(), texture.Pixels().end(), serial->pixels.begin(), serial->pixels.end()));
}

TEST_F(DevelopmentTest, AFileThatIsNoPictureFailsTheLoadNamingIt) {
  Write("pic.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  try {
    LoadPictureScene("pic.png");
    FAIL() << "the scene loaded";
  } catch (const SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find("pic.png"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace orv
