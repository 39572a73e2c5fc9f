strandsaur_bench(course_frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/course_frame.cpp
  DEPS strandsaur_dev_race game platform_services platform_content platform_ui platform_render platform_anim
       platform_physics platform_fx platform_audio platform_render_gl)
