strandsaur_bench(physics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/physics.cpp DEPS platform_physics)
