target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ui_carousel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_event_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_pointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_rect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_text_entry.cpp
)
