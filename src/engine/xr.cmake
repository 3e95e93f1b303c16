# The XR device layer's scene components (the VR pointer, the head pose on the eye camera) and the
# device bookkeeping the backends share.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gaze_pointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xr_device_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xr_head_pose.cpp
)
