strandsaur_bench(content SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/content.cpp DEPS platform_content)
