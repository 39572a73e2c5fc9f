strandsaur_fuzz(fuzz_input_script
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/input_script.cpp
  DEPS strandsaur_app
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/input_script)
