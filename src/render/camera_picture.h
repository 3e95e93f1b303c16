// The AR view's camera picture on screen: it fills the viewport and is cropped to its shape
// (centred), and the 3D camera projects with the picture's intrinsics through the same fit, so
// that a point the tracker sees at a pixel of the picture is drawn over that pixel.
#pragma once

#include "platform/ar.h"
#include "platform/math.h"
#include "render/ui_draw_list.h"

namespace orv {

// The picture's pixel (u, v), rows from the top, lands at viewport pixel
// (u * scale + x, v * scale + y), also from the top.
struct PictureFit {
  float scale = 1, x = 0, y = 0;
};
PictureFit FillViewport(int pictureWidth, int pictureHeight, int viewportWidth, int viewportHeight);

// OpenGL projection for eye space (looking down -z) that matches the picture's intrinsics.
Mat4 PictureProjection(const CameraPicture& picture, int viewportWidth, int viewportHeight, float nearClip,
                       float farClip);
// The picture as one quad in viewport pixels (origin bottom left), for the interface renderer.
UiQuad PictureQuad(const CameraPicture& picture, int viewportWidth, int viewportHeight);

}  // namespace orv
