// The levels a texture is sampled from when drawn small: its own smaller levels where a loader
// built the full chain, else the ones the renderer builds from its pixels.
#include "gl_fixture.h"
#include "platform/ui.h"

namespace orv::test {
namespace {

// A white 64 x 64 texture with red smaller levels, down to 1 x 1 or cut short at 4 x 4.
std::shared_ptr<Texture> WhiteWithRedLevels(bool fullChain) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 64;
  t->pixels.assign(64 * 64 * 4, 255);
  for (int side = 32; side >= (fullChain ? 1 : 4); side /= 2) {
    PixelBuffer level(size_t(side) * size_t(side) * 4, 0);
    for (size_t i = 0; i < level.size(); i += 4) level[i] = level[i + 3] = 255;
    t->mipmaps.push_back(std::move(level));
  }
  return t;
}

// A square one metre wide, three metres ahead: about 6 pixels of a 32 x 32 frame.
void BuildFarSquare(std::shared_ptr<Texture> texture) {
  CreateObject("Camera").AddComponent<Camera>().clearColor = {0, 0, 1, 1};
  Object& square = CreateObject("Square");
  square.GetTransform().SetPosition({0, 0, 3});
  auto& r = square.AddComponent<Renderer>();
  r.mesh = std::make_shared<Mesh>();
  r.mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  r.mesh->normals.assign(4, {0, 0, -1});
  r.mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  r.mesh->submeshes = {{0, 1, 2, 0, 2, 3}};
  auto material = std::make_shared<Material>();
  material->shader = "unlit";
  material->SetTexture("dayTexture", std::move(texture));
  r.materials = {material};
}

class TextureLevelsTest : public GlTest {};

TEST_F(TextureLevelsTest, AFullChainOfItsOwnIsSampledElseTheRenderersOwn) {
  struct Case {
    bool fullChain;
    uint8_t red, green;  // at the square's centre
  };
  for (const Case& c : {Case{true, 255, 0}, Case{false, 255, 255}}) {
    SetUp();
    auto texture = WhiteWithRedLevels(c.fullChain);
    BuildFarSquare(texture);
    std::vector<uint8_t> frame = Draw(32, 32);
    const uint8_t* centre = &frame[(16 * 32 + 16) * 4];
    EXPECT_NEAR(centre[0], c.red, 8) << "full chain " << c.fullChain;
    EXPECT_NEAR(centre[1], c.green, 8) << "full chain " << c.fullChain;
    EXPECT_NEAR(centre[2], c.green, 8) << "full chain " << c.fullChain;
  }
}

}  // namespace
}  // namespace orv::test
