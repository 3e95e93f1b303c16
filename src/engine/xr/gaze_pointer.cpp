// The VR pointer: a ray from the eye camera through the centre of its view, met with the flat
// rectangles of the world canvases (the world menus and the move buttons of the shown room), in
// the geometry the renderer draws them with: the canvas root's position, rotation and scale
// applied to its rectangles. The nearest canvas along the ray wins; within a canvas the element
// drawn last. Screen canvases and 3D meshes are not hit.
#include <optional>

#include "engine/core/scene.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "platform/xr.h"

namespace orv {
namespace {

constexpr float kRestDistance = 2;      // metres ahead, when the reticle's authored place gives none
constexpr float kReticleLift = 0.995f;  // just in front of what it marks

struct Hit {
  Object* element = nullptr;
  float distance = 0;
};

bool Under(const Object& object, const Object* ancestor) {
  return ancestor && object.GetTransform().IsChildOf(ancestor->GetTransform());
}

std::optional<Hit> HitCanvas(Object& root, Vec3 origin, Vec3 direction, float maxDistance, const Object* skip) {
  auto hits = RayCanvasHits(root, origin, direction, maxDistance);
  if (!hits) return std::nullopt;
  for (Object* element : hits->elements)
    if (!Under(*element, skip)) return Hit{element, hits->distance};
  return std::nullopt;
}

}  // namespace

void GazePointer::OnFrame() {
  Transform& eye = GetTransform();
  Vec3 origin = eye.Position();
  Vec3 direction = Normalized(eye.Forward());
  const Camera* camera = GetComponent<Camera>();
  // The pointer is on while its reticle shows.
  bool on = !reticle || reticle->ActiveInTree();

  std::optional<Hit> nearest;
  if (on) {
    CurrentScene().ForEachLiveObject([&](Object& object) {
      PanelRect* rect = object.GetPanelRect();
      if (!rect || RectParent(*rect) || !object.ActiveInTree()) return;
      auto* canvas = object.GetComponent<Canvas>();
      if (!canvas || !canvas->worldSpace) return;
      if (canvas->camera && canvas->camera.get() != camera) return;
      auto hit = HitCanvas(object, origin, direction, maxDistance, reticle.get());
      if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
    });
  }

  // Enter and exit go to the control that handles them, so moving between the parts of one
  // control (its image and its label) does not restart a gaze.
  Object* next = nullptr;
  if (nearest) {
    Object* handler = PointerHandlerOf(*nearest->element, PointerEventType::Enter);
    next = handler ? handler : nearest->element;
  }
  if (next != target_.get()) {
    Ref<Object> previous = target_;
    target_ = next;
    if (previous) SendPointerEvent(*previous, PointerEventType::Exit);
    if (Object* entered = target_.get()) SendPointerEvent(*entered, PointerEventType::Enter);
  }

  if (!on || !reticle) return;
  Transform& mark = reticle->GetTransform();
  if (restDistance_ <= 0) {
    restDistance_ = Length(mark.Position() - origin);
    if (restDistance_ <= 1e-3f) restDistance_ = kRestDistance;
    restScale_ = mark.LocalScale();
  }
  float distance = nearest ? nearest->distance * kReticleLift : restDistance_;
  mark.SetPosition(origin + direction * distance);
  mark.SetRotation(eye.Rotation());
  mark.SetLocalScale(restScale_ * (distance / restDistance_));
}

void GazePointer::OnDeactivated() {
  Ref<Object> previous = target_;
  target_ = nullptr;
  if (previous) SendPointerEvent(*previous, PointerEventType::Exit);
}

}  // namespace orv
