# Every target installs what is missing first, then configures and builds the preset it needs.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 20
# Extra configure arguments, e.g. CMAKE_ARGS=-DSTRANDSAUR_WERROR=ON (CI does this).
CMAKE_ARGS ?=

.PHONY: all deps play test bench check-content content asan-test fuzz build-release soak lint format package package-deps clean \
        web web-serve web-test web-figures

all: build-release

deps:
	@scripts/install-deps.sh

build-release: deps
	@cmake --preset release $(CMAKE_ARGS) >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build-release
	./build/release/strandsaur $(ARGS)

test: build-release
	ctest --preset release -j $(JOBS)

check-content: build-release
	./build/release/strandsaur --headless --check-content

# Every content tool (tools/content_tools.txt), each writing into its folder; the tests run the
# same tools into a temporary folder and fail when what is committed differs from what they make.
content:
	@grep -v '^#' tools/content_tools.txt | while read -r t folder; do \
	  echo "== $$t"; python3 tools/$$t.py $$folder >/dev/null || exit 1; done

bench: build-release
	@for b in build/release/bench/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  echo "== $$(basename $$b)"; \
	  "$$b" --benchmark_min_time=0.2 || exit 1; \
	done

# The long runs, headless on the release build, each from a fresh data folder: 1000 levels of
# autoplay watching memory and objects, then 10,000 random events over every screen. Either
# failing fails the target.
SOAK_LEVELS ?= 1000
SOAK_EVENTS ?= 10000
SOAK_SEED ?= 7
soak: build-release
	@rm -rf build/soak && mkdir -p build/soak/levels build/soak/random
	./build/release/strandsaur --headless --quiet --seed $(SOAK_SEED) --data-dir build/soak/levels \
	  --soak --levels $(SOAK_LEVELS) > build/soak/levels.txt || { tail -n 3 build/soak/levels.txt; exit 1; }
	@grep -E '^soak level (1|50|$(SOAK_LEVELS)) ' build/soak/levels.txt; tail -n 1 build/soak/levels.txt
	./build/release/strandsaur --headless --quiet --seed $(SOAK_SEED) --data-dir build/soak/random \
	  --random-input $(SOAK_EVENTS) > build/soak/random.txt || { grep '^random input' build/soak/random.txt; exit 1; }
	@grep '^random input' build/soak/random.txt

# The Debian package (build/package/strandsaur_<version>_<arch>.deb), from a build that knows no
# path outside its install, then checked by lintian and appstreamcli. Not part of `make test`.
package-deps:
	@scripts/install-deps.sh --package

package: deps package-deps
	@cmake --preset package $(CMAKE_ARGS) >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@rm -f build/package/strandsaur_*.deb
	@cd build/package && cpack -G DEB >/dev/null
	@# What the package installs names no folder of this tree.
	@rm -rf build/package/unpacked && dpkg-deb -x build/package/strandsaur_*.deb build/package/unpacked
	@! grep -rlF "$(CURDIR)" build/package/unpacked || { echo "the package names $(CURDIR)"; exit 1; }
	@echo "== $$(ls build/package/strandsaur_*.deb)"
	@dpkg-deb --info build/package/strandsaur_*.deb | sed -n '/Package:/,$$p'
	appstreamcli validate --no-net build/package/dist/com.strandsaur.game.metainfo.xml
	desktop-file-validate dist/strandsaur.desktop
	lintian --info --display-info build/package/strandsaur_*.deb

asan-test: deps
	@cmake --preset asan $(CMAKE_ARGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@# The software GL driver renders on one thread here: its worker threads exiting while the leak
	@# checker stops the world at the end of a GL test have crashed the checker.
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp LP_NUM_THREADS=0 \
	  ctest --preset asan -j $(JOBS)

fuzz: deps
	@cmake --preset fuzz $(CMAKE_ARGS) >/dev/null
	@# Only the fuzz targets and what they link, not the whole game.
	@cmake --build --preset fuzz -j $(JOBS) --target $$(cut -d'|' -f1 build/fuzz/fuzz_targets.txt)
	@scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# clang-tidy (the checks of .clang-tidy, each folder's naming) over the release build's compile
# database, and the clang-format check of every C++ file. Needs only the configure step.
lint: deps
	@cmake --preset release $(CMAKE_ARGS) >/dev/null
	@scripts/lint.sh build/release $(JOBS)

# Rewrites every tracked C++ file as .clang-format says.
format: deps
	@git ls-files -z -- '*.h' '*.cpp' | xargs -0 -n 20 clang-format -i

# The web build: build/web/ holds the page, the engine (.js, .wasm) and the packed content. Its
# libraries (SDL2, Bullet) are built once from Debian's sources into a cache outside the clone.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
export NODE_PATH := /usr/share/nodejs
web: deps
	@prefix=$$(scripts/web-deps.sh | tail -n 1) && \
	  cmake --preset web -DSTRANDSAUR_WEB_PREFIX="$$prefix" $(CMAKE_ARGS) >/dev/null
	@cmake --build --preset web -j $(JOBS) --target web_page

# Serves build/web on 127.0.0.1 (WEB_HOST=<this machine's address> to play from a phone on the
# same network) and prints the address.
web-serve: web
	@scripts/web-serve.py --host $(WEB_HOST) --port $(WEB_PORT)

# The page played by touch in headless chromium (a phone's screen), and the engine's tests that
# need no GL under node.
web-test: web
	@cmake --build --preset web -j $(JOBS) --target web_engine_tests
	@scripts/web-test.sh

# Bytes sent compressed, time to the first frame, a race's frame time, the heap's peak.
web-figures: web build-release
	@cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; } && node figures.js

clean:
	rm -rf build
