// How well a picture will track once printed, from the tracker's own features: how many it
// has, how evenly they cover the picture, how many are unlike every other feature of it
// (repeated patterns confuse the matching), and in how many generated views of the print the
// tracker finds it. 0 to 100; a picture the tracker cannot take at all scores 0.
#pragma once

#include <opencv2/core.hpp>
#include <string>

namespace orv {

struct TargetRating {
  int score = 0;            // 0 to 100
  std::string problem;      // why the tracker cannot take it at all; empty otherwise
  int features = 0;
  double spread = 0;        // share of the picture's cells holding features
  double distinct = 0;      // share of features unlike the picture's others
  int viewsFound = 0, views = 0;
  cv::Mat heatmap;          // BGR: the picture, coloured where its distinct features lie
};

// `name` names the picture in the problem.
TargetRating RateTargetPicture(const cv::Mat& bgr, const std::string& name);

}  // namespace orv
