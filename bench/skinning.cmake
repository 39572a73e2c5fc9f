strandsaur_bench(skinning SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/skinning.cpp DEPS platform_render)
