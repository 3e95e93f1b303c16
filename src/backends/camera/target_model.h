// One printed image as the tracker knows it: its reference picture in grey, its features (ORB
// keypoints and descriptors, computed once when the model is made) and its size in metres.
// Target coordinates are metres in the image's plane, OpenCV style: x to the right, y down the
// picture, origin at the centre, z into the print.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace orv {

struct TargetModel {
  std::string name;
  float width = 0, height = 0;  // metres
  cv::Mat gray;                 // the reference, longest side at most kReferenceSide
  std::vector<cv::KeyPoint> keypoints;     // of the reference as it is
  cv::Mat descriptors;                     // of those, then of views of it squeezed as if tilted
  std::vector<cv::Point3f> keypointPlace;  // each descriptor's feature in target coordinates

  static constexpr int kReferenceSide = 640;
  // From an RGBA reference image; a picture too small or too plain to track gives false with
  // the reason.
  static bool Make(std::string name, const uint8_t* rgba, int pixelsWide, int pixelsHigh, float widthMetres,
                   TargetModel* out, std::string* error);

  cv::Point3f Place(cv::Point2f referencePixel) const;     // reference pixels to target coordinates
  cv::Point2f Pixel(cv::Point2f targetPlace) const;        // back
  std::vector<cv::Point3f> Corners() const;                // top left, clockwise
};

}  // namespace orv
