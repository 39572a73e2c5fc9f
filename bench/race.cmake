strandsaur_bench(race SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/race.cpp
  DEPS game platform_services platform_content platform_ui platform_render platform_anim platform_physics
       platform_fx platform_audio platform_render_gl)
