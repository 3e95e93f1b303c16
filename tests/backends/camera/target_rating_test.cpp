/*
 * Rates generated pictures as tracking targets and checks the score, the problem text and the
 * heatmap. Scores are tested as ranges or against each other, except for a featureless picture,
 * which must score exactly zero.
 */
#include "backends/camera/target_rating.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "backends/camera/synthetic_view.h"

namespace orv {
namespace {

TEST(TargetRating, AGoodPictureScoresHighAndAFeaturelessOneZero) {
  TargetRating good = RateTargetPicture(MakeTargetPicture(1), "good.jpg");
  EXPECT_TRUE(good.problem.empty()) << good.problem;
  EXPECT_GE(good.score, 70);
  EXPECT_LE(good.score, 100);
  EXPECT_EQ(good.viewsFound, good.views);
  EXPECT_EQ(good.heatmap.size(), cv::Size(640, 480));

  TargetRating plain = RateTargetPicture(cv::Mat(300, 400, CV_8UC3, cv::Scalar::all(128)), "plain.png");
  EXPECT_EQ(plain.score, 0);
  EXPECT_NE(plain.problem.find("image 'plain.png'"), std::string::npos) << plain.problem;
}

// Repeated tiles give many features that look alike: the picture scores below a varied one.
TEST(TargetRating, RepetitionLowersTheScore) {
  cv::Mat varied = MakeTargetPicture(2), tile, repeated;
  cv::resize(varied(cv::Rect(0, 0, 80, 80)), tile, {80, 80});
  // Six rows of eight 80-pixel tiles make a 640 x 480 picture. The tile is cut from the varied
  // picture itself, so the two differ in repetition rather than in style of content.
  cv::repeat(tile, 6, 8, repeated);
  TargetRating a = RateTargetPicture(varied, "varied"), b = RateTargetPicture(repeated, "repeated");
  EXPECT_LT(b.distinct, a.distinct);
  EXPECT_LT(b.score, a.score);
}

}  // namespace
}  // namespace orv
