# The XR device layer's scene components: the VR pointer and the head pose on the eye camera.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gaze_pointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xr_head_pose.cpp
)
