strandsaur_bench(painting SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/painting.cpp
  DEPS game platform_render_gl)
