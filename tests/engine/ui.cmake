orvanta_test(engine_ui_test
  ui_carousel_test.cpp
  ui_controls_test.cpp
  ui_layout_test.cpp
  ui_pointer_test.cpp
  ui_rect_test.cpp
  ui_text_entry_test.cpp
)
target_link_libraries(engine_ui_test PRIVATE engine backends_sim)
