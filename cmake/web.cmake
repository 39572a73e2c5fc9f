# The libraries of the web build, under the names the desktop build's finders give them, so that
# every target links the same way on both. SDL2 and Bullet come from the prefix that
# scripts/web-deps.sh fills (STRANDSAUR_WEB_PREFIX); OpenGL ES 3 (WebGL 2) and OpenAL are
# emscripten's own; the header-only libraries are Debian's, linked into the prefix by that script.
set(STRANDSAUR_WEB_PREFIX "" CACHE PATH "Folder of the WebAssembly libraries built by scripts/web-deps.sh")
if(NOT STRANDSAUR_WEB_PREFIX OR NOT EXISTS "${STRANDSAUR_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "STRANDSAUR_WEB_PREFIX must name the folder scripts/web-deps.sh printed (make web does this)")
endif()
set(web_include "${STRANDSAUR_WEB_PREFIX}/include")
set(web_lib "${STRANDSAUR_WEB_PREFIX}/lib")

# emscripten's C++ runtime catches exceptions only when asked; the game's JSON reading relies on it.
target_compile_options(strandsaur_options INTERFACE -fexceptions)
target_link_options(strandsaur_options INTERFACE -fexceptions)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE "${web_include}/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${web_lib}/libSDL2.a")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${web_include}/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${web_lib}/libBulletSoftBody.a" "${web_lib}/libBulletDynamics.a"
                                                  "${web_lib}/libBulletCollision.a" "${web_lib}/libLinearMath.a")

# WebGL 2 is OpenGL ES 3.0: the headers are emscripten's, the calls go to the page's canvas.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE openal)

# No libsndfile here: platform_audio decodes with its portable reader.
add_library(PkgConfig::SNDFILE INTERFACE IMPORTED)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${web_include}/json")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${web_include}/glm")
set(STB_INCLUDE_DIR "${web_include}/stb/stb")

add_library(Threads::Threads INTERFACE IMPORTED)
# The renderer names stb's headers as <stb/...>, as Debian installs them under /usr/include.
include_directories(SYSTEM "${web_include}/stb")

# GoogleTest for the engine's tests under node (tests/web_engine).
foreach(lib gtest gtest_main gmock)
  add_library(GTest::${lib} INTERFACE IMPORTED)
  target_include_directories(GTest::${lib} INTERFACE "${web_include}")
  target_link_libraries(GTest::${lib} INTERFACE "${web_lib}/lib${lib}.a")
endforeach()
target_link_libraries(GTest::gtest_main INTERFACE GTest::gtest)
target_link_libraries(GTest::gmock INTERFACE GTest::gtest)
