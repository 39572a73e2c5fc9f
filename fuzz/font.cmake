# Seeds: two tiny fonts written by tools/make_font_seed.py, every table the baker reads in a few
# hundred bytes, so that mutations reach all of it quickly.
strandsaur_fuzz(fuzz_font
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/font.cpp
  DEPS platform_render platform_render_gl
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/font
  MAX_LEN 4096)
