strandsaur_fuzz(fuzz_prefs_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prefs_reader.cpp
  DEPS platform_host
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/prefs_reader)
