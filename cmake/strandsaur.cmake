# Shared compile settings and the helpers every target uses.

add_library(strandsaur_options INTERFACE)
target_compile_options(strandsaur_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports -Wrestrict false positives inside std::string concatenation (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(strandsaur_options INTERFACE -Wno-restrict)
endif()
if(STRANDSAUR_WERROR)
  target_compile_options(strandsaur_options INTERFACE -Werror)
endif()
if(STRANDSAUR_DEBUG_ASSERTS)
  target_compile_definitions(strandsaur_options INTERFACE STRANDSAUR_DEBUG_ASSERTS=1)
endif()
if(STRANDSAUR_SCALAR_LANES)
  target_compile_definitions(strandsaur_options INTERFACE STRANDSAUR_SCALAR_LANES=1)
endif()
if(STRANDSAUR_SANITIZE)
  target_compile_options(strandsaur_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(strandsaur_options INTERFACE -fsanitize=address,undefined)
endif()
if(STRANDSAUR_FUZZ)
  # Libraries get coverage instrumentation; only the fuzz executables link libFuzzer's main.
  # Undefined behaviour must stop the input that found it, as a crash does, not print and go on.
  target_compile_options(strandsaur_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                      -fno-sanitize-recover=undefined)
  target_link_options(strandsaur_options INTERFACE -fsanitize=address,undefined)
endif()

# strandsaur_library(<name> SOURCES ... [DEPS ...])
# One library target per engine folder (platform_core, platform_ui), and `game` for the whole game.
function(strandsaur_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC strandsaur_options ${ARG_DEPS})
endfunction()

# strandsaur_fuzz(<name> SOURCES ... DEPS ... CORPUS <dir> [MAX_LEN <bytes>])
# MAX_LEN raises libFuzzer's input cap (4096 bytes by default) for readers whose faults lie in
# large or deeply nested inputs.
function(strandsaur_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY STRANDSAUR_FUZZ_TARGETS "${name}|${ARG_CORPUS}|${ARG_MAX_LEN}")
endfunction()
