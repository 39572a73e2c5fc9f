strandsaur_fuzz(fuzz_ghost_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ghost_reader.cpp
  DEPS game
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/ghost_reader)
