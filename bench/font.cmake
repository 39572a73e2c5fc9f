strandsaur_bench(font SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/font.cpp DEPS platform_render_gl)
