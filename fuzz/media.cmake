strandsaur_fuzz(fuzz_media
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/media.cpp
  DEPS platform_audio platform_render
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/media)
