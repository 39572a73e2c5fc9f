strandsaur_bench(frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frame.cpp
  DEPS game platform_services platform_content platform_ui)
