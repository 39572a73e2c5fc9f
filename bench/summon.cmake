strandsaur_bench(summon SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/summon.cpp DEPS game platform_render platform_anim)
