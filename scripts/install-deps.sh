#!/usr/bin/env bash
# Installs the Debian packages the build needs, and nothing else. Quick no-op when all are there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang clang-tidy clang-format
  libsdl2-dev libepoxy-dev libopenal-dev libsndfile1-dev libbullet-dev
  nlohmann-json3-dev libglm-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xdotool
)

# --package: what `make package` needs besides the build (the package tools and its checkers).
if [ "${1:-}" = "--package" ]; then
  packages=(dpkg-dev fakeroot file lintian appstream desktop-file-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# libFuzzer and the sanitizer runtimes come with clang's runtime package.
if command -v clang >/dev/null 2>&1; then
  ver=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
  if [ -n "$ver" ] && ! dpkg-query -W -f='${Status}' "libclang-rt-$ver-dev" 2>/dev/null | grep -q "install ok installed"; then
    if ! ls /usr/lib/llvm-"$ver"/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
      missing+=("libclang-rt-$ver-dev")
    fi
  fi
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
