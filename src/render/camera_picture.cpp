#include "render/camera_picture.h"

#include <algorithm>

namespace orv {

PictureFit FillViewport(int pictureWidth, int pictureHeight, int viewportWidth, int viewportHeight) {
  float scale = std::max(float(viewportWidth) / float(std::max(pictureWidth, 1)),
                         float(viewportHeight) / float(std::max(pictureHeight, 1)));
  return {.scale = scale,
          .x = (float(viewportWidth) - scale * float(pictureWidth)) / 2,
          .y = (float(viewportHeight) - scale * float(pictureHeight)) / 2};
}

Mat4 PictureProjection(const CameraPicture& p, int viewportWidth, int viewportHeight, float nearClip, float farClip) {
  PictureFit fit = FillViewport(p.image->width, p.image->height, viewportWidth, viewportHeight);
  float w = float(viewportWidth), h = float(viewportHeight);
  // A point (X, Y, Z) in front of the camera (Z = -z of eye space, Y up) is at picture pixel
  // (fx X / Z + cx, cy - fy Y / Z), then goes through the fit into normalised coordinates.
  Mat4 r = Mat4::Perspective(90, 1, nearClip, farClip);
  r.At(0, 0) = 2 * fit.scale * p.fx / w;
  r.At(0, 2) = -(2 * (fit.scale * p.cx + fit.x) / w - 1);
  r.At(1, 1) = 2 * fit.scale * p.fy / h;
  r.At(1, 2) = -(1 - 2 * (fit.scale * p.cy + fit.y) / h);
  return r;
}

UiQuad PictureQuad(const CameraPicture& p, int viewportWidth, int viewportHeight) {
  PictureFit fit = FillViewport(p.image->width, p.image->height, viewportWidth, viewportHeight);
  float right = fit.x + fit.scale * float(p.image->width), bottom = fit.y + fit.scale * float(p.image->height);
  float h = float(viewportHeight);
  return {.min = {fit.x, h - bottom}, .max = {right, h - fit.y}, .uvMin = {0, 1}, .uvMax = {1, 0}, .color = {},
          .texture = p.image};
}

}  // namespace orv
