strandsaur_bench(core SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core.cpp DEPS platform_core)
