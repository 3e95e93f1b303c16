/*
 * Copies a picture from a temporary data folder into a pictures folder and checks the copy, the
 * answers and the error text.
 */
#include "backends/linux/desktop_gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

TEST(DesktopGalleryTest, CopiesIntoTheAlbumOfThePicturesFolderOrDenies) {
  test::TempFolder dir;
  // The picture's own folder names the album, so the copy lands in Pictures/Orvanta_Selu. Pictures
  // does not exist yet; the gallery has to create it.
  fs::create_directories(dir.Path() / "data/Orvanta_Selu");
  std::string picture = dir / "data/Orvanta_Selu/shot.jpg";
  std::ofstream(picture) << "jpeg bytes";

  DesktopGallery gallery(dir / "Pictures");
  EXPECT_EQ(gallery.AddImageToGallery(picture), GalleryAnswer::Saved);
  std::ifstream copy(dir.Path() / "Pictures/Orvanta_Selu/shot.jpg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "jpeg bytes");
  EXPECT_EQ(gallery.AddImageToGallery(picture), GalleryAnswer::Saved) << "again replaces the copy";

  EXPECT_EQ(gallery.AddImageToGallery(dir / "data/Orvanta_Selu/missing.jpg"), GalleryAnswer::Denied);
  // A plain file in the folder's place makes the copy fail even for root, which missing
  // permissions would not.
  std::ofstream(dir / "NotAFolder") << "x";
  DesktopGallery blocked(dir / "NotAFolder");
  EXPECT_EQ(blocked.AddImageToGallery(picture), GalleryAnswer::Denied);
  EXPECT_FALSE(blocked.LastError().empty());
  EXPECT_EQ(DesktopGallery("").AddImageToGallery(picture), GalleryAnswer::Denied);
}

}  // namespace
}  // namespace orv
