/*
 * Builds a grey frame's image pyramid and follows points from one pyramid to another, compacting
 * the surviving points and their target coordinates in step.
 */
#include "backends/camera/point_flow.h"

#include <opencv2/video/tracking.hpp>

namespace orv {
namespace {
// Window and level count serve both the pyramid builder and the flow call: the pyramid's borders
// are padded for this window, so the two must change together.
const cv::Size kFlowWindow(15, 15);
constexpr int kFlowLevels = 3;
const cv::TermCriteria kFlowCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.03);
}  // namespace

FlowFrame MakeFlowFrame(long number, const cv::Mat& gray) {
  FlowFrame frame{.number = number, .pyramid = {}};
  cv::buildOpticalFlowPyramid(gray, frame.pyramid, kFlowWindow, kFlowLevels);
  return frame;
}

void FlowPoints(const FlowFrame& from, const FlowFrame& to, cv::Size frame, std::vector<cv::Point2f>& points,
                std::vector<cv::Point2f>& place) {
  if (points.empty()) return;
  std::vector<cv::Point2f> next;
  std::vector<uchar> status;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(from.pyramid, to.pyramid, points, next, status, error, kFlowWindow, kFlowLevels,
                           kFlowCriteria);
  cv::Rect2f inside(0, 0, float(frame.width), float(frame.height));
  size_t kept = 0;
  for (size_t i = 0; i < next.size(); ++i)
    if (status[i] && inside.contains(next[i])) {
      // kept never passes i, so writing in place overwrites only entries already read.
      points[kept] = next[i];
      place[kept++] = place[i];
    }
  points.resize(kept);
  place.resize(kept);
}

}  // namespace orv
