strandsaur_bench(ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui.cpp DEPS platform_ui)
