strandsaur_bench(game SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game.cpp
  DEPS strandsaur_autoplay game platform_services platform_content platform_ui platform_render platform_anim
       platform_physics platform_fx platform_audio platform_render_gl)
# The child-process figures run the real executable.
target_compile_definitions(bench_game PRIVATE STRANDSAUR_EXECUTABLE="$<TARGET_FILE:strandsaur>")
add_dependencies(bench_game strandsaur)
