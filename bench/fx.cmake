strandsaur_bench(fx SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fx.cpp DEPS platform_fx)
