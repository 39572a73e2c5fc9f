strandsaur_fuzz(fuzz_asset_settings
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/asset_settings.cpp
  DEPS platform_content platform_render
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/asset_settings)
