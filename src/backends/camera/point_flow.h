// Points followed from one frame to the next by pyramidal Lucas-Kanade optical flow, over
// pyramids built once a frame. Shared by tracking and by the detection worker, which carries its
// findings forward over the frames that came while it searched.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

namespace orv {

// Fewer points than this are not a target's place.
constexpr int kMinTrackPoints = 10;

struct FlowFrame {
  long number = 0;
  std::vector<cv::Mat> pyramid;  // not written once built: shared between threads
};

FlowFrame MakeFlowFrame(long number, const cv::Mat& gray);

// Points lost or leaving the frame are dropped together with their target coordinates.
void FlowPoints(const FlowFrame& from, const FlowFrame& to, cv::Size frame, std::vector<cv::Point2f>& points,
                std::vector<cv::Point2f>& place);

}  // namespace orv
