strandsaur_bench(tween SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tween.cpp DEPS platform_tween)
