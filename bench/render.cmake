strandsaur_bench(render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render.cpp DEPS platform_render_gl)
