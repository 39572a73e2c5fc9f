#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2 and Bullet) for WebAssembly from Debian's own
# source packages, once, into a cache folder outside the clone keyed by their versions and the
# compiler's. Emscripten's ports download at build time, which this project never does.
#
#   scripts/web-deps.sh            prints the cache folder (the prefix to build against) last
#   STRANDSAUR_WEB_CACHE=DIR       the cache's parent (default ${XDG_CACHE_HOME:-~/.cache}/strandsaur-web)
#   JOBS=N                         build parallelism (default 4)
set -euo pipefail

jobs=${JOBS:-4}
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The compiler, the optimiser's parser (Debian ships acorn apart from emscripten), the browser
# the page's tests drive, and apt-get source's unpacker.
packages=(emscripten node-acorn chromium dpkg-dev nlohmann-json3-dev libglm-dev libstb-dev googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# apt-get source needs a deb-src entry: the same archive and suites as the binary entries already
# configured, so the sources match the packages the desktop build uses.
have_src() { grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; }
if ! have_src; then
  tmp=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    src_file=/etc/apt/sources.list.d/strandsaur-deb-src.sources
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
  else
    src_file=/etc/apt/sources.list.d/strandsaur-deb-src.list
    sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list >"$tmp" 2>/dev/null || true
  fi
  [ -s "$tmp" ] || { echo "web-deps: no Debian archive configured to take sources from" >&2; exit 1; }
  echo "web-deps: adding source entries for the configured archive ($src_file)" >&2
  $sudo install -m 0644 "$tmp" "$src_file"
  rm -f "$tmp"
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-deps: installing ${missing[*]}" >&2
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

src_version() {  # the candidate source version of a package, as apt-get source would fetch it
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}
sdl_v=$(src_version libsdl2)
bullet_v=$(src_version bullet)
emcc_v=$(dpkg-query -W -f='${Version}' emscripten)
if [ -z "$sdl_v" ] || [ -z "$bullet_v" ]; then
  $sudo apt-get update -qq
  sdl_v=$(src_version libsdl2)
  bullet_v=$(src_version bullet)
fi
[ -n "$sdl_v" ] && [ -n "$bullet_v" ] || { echo "web-deps: apt knows no sources of libsdl2 or bullet" >&2; exit 1; }

root=${STRANDSAUR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/strandsaur-web}
key="emscripten-${emcc_v}_sdl2-${sdl_v}_bullet-${bullet_v}"
key=${key//[^A-Za-z0-9._+-]/_}
prefix="$root/$key"
export NODE_PATH=/usr/share/nodejs

# GoogleTest for the engine's tests under node, from Debian's googletest sources (built apart:
# it is quick, and comes after the libraries in a cache made before it was needed).
build_gtest() {
  local gtest_v
  gtest_v=$(dpkg-query -W -f='${Version}' googletest)
  [ "$(cat "$prefix/.gtest" 2>/dev/null)" = "$gtest_v" ] && return 0
  echo "web-deps: building GoogleTest $gtest_v for WebAssembly" >&2
  rm -rf "$prefix/gtest-build"
  emcmake cmake -S /usr/src/googletest -B "$prefix/gtest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON \
    -DCMAKE_CXX_FLAGS=-fexceptions >"$prefix/gtest-configure.log" 2>&1 ||
    { tail -n 30 "$prefix/gtest-configure.log" >&2; exit 1; }
  cmake --build "$prefix/gtest-build" -j "$jobs" >"$prefix/gtest-build.log" 2>&1 ||
    { tail -n 30 "$prefix/gtest-build.log" >&2; exit 1; }
  cmake --install "$prefix/gtest-build" >/dev/null
  rm -rf "$prefix/gtest-build" "$prefix"/gtest-*.log
  echo "$gtest_v" >"$prefix/.gtest"
}

if [ -f "$prefix/.complete" ]; then
  build_gtest
  echo "$prefix"
  exit 0
fi
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
started=$(date +%s)
(
  cd "$work"
  echo "web-deps: fetching the sources of libsdl2 $sdl_v and bullet $bullet_v" >&2
  apt-get source -qq "libsdl2=$sdl_v" "bullet=$bullet_v" >/dev/null
)
sdl_src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
bullet_src=$(find "$work" -maxdepth 1 -type d -name 'bullet-*' | head -n 1)

echo "web-deps: building SDL2 for WebAssembly" >&2
# Threads stay off: the page runs on the browser's main thread, without shared memory.
emcmake cmake -S "$sdl_src" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$work/sdl-configure.log" 2>&1 ||
  { tail -n 30 "$work/sdl-configure.log" >&2; exit 1; }
cmake --build "$work/sdl-build" -j "$jobs" >"$work/sdl-build.log" 2>&1 || { tail -n 30 "$work/sdl-build.log" >&2; exit 1; }
cmake --install "$work/sdl-build" >/dev/null

echo "web-deps: building Bullet for WebAssembly" >&2
# The same precision as Debian's desktop library, which the game is written against.
emcmake cmake -S "$bullet_src" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$work/bullet-configure.log" 2>&1 ||
  { tail -n 30 "$work/bullet-configure.log" >&2; exit 1; }
cmake --build "$work/bullet-build" -j "$jobs" \
  --target BulletSoftBody BulletDynamics BulletCollision LinearMath >"$work/bullet-build.log" 2>&1 ||
  { tail -n 30 "$work/bullet-build.log" >&2; exit 1; }
mkdir -p "$prefix/lib" "$prefix/include/bullet"
for lib in BulletSoftBody BulletDynamics BulletCollision LinearMath; do
  find "$work/bullet-build" -name "lib$lib.a" -exec cp {} "$prefix/lib/" \;
done
(cd "$bullet_src/src" && find . -name '*.h' -exec install -D -m 0644 {} "$prefix/include/bullet/{}" \;)

# The header-only libraries are Debian's own; each gets a folder of its own so that the web build
# never puts the desktop's /usr/include on its search path.
mkdir -p "$prefix/include/json" "$prefix/include/glm" "$prefix/include/stb"
ln -sfn /usr/include/nlohmann "$prefix/include/json/nlohmann"
ln -sfn /usr/include/glm "$prefix/include/glm/glm"
ln -sfn /usr/include/stb "$prefix/include/stb/stb"

rm -rf "$work"
build_gtest
echo "$sdl_v $bullet_v $emcc_v built in $(( $(date +%s) - started )) s" >"$prefix/.complete"
echo "web-deps: ready in $prefix ($(( $(date +%s) - started )) s)" >&2
echo "$prefix"
