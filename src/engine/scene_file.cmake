target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/binding_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_dump.cpp
)
