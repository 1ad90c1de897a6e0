# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Scripts that build for themselves (tests/web/run.sh) take the same number.
export JOBS
CMAKE_GENERATOR ?= Ninja

.PHONY: play test deps deps-play build build-asan build-windows test-plain test-asan bench clean
.PHONY: package test-wine format-check format
.PHONY: build-fuzz fuzz test-fuzz soak test-soak faults test-faults
.PHONY: installer test-windows-dist dist dist-check

# Fuzzing: FUZZ_SECONDS for every harness in "make fuzz", FUZZ_TEST_SECONDS in "make test".
FUZZ_SECONDS ?= 180
FUZZ_TEST_SECONDS ?= 8
# The soak: HOURS virtual hours in "make soak" (SEED picks its sessions); "make test" soaks
# one virtual hour per core, two at least, spread over the cores.
HOURS ?= 10
SEED ?= 1
SOAK_TEST_HOURS ?= $(shell [ $(JOBS) -gt 2 ] && echo $(JOBS) || echo 2)
# Fault injection (tools/faults/): "make faults" runs every (call, k) a scripted game reaches, at
# most FAULTS_MAX_K per call spread over its range, each call failing once at its k-th use and
# again failing at every use from the k-th on; "make test" a sample that fits
# FAULTS_TEST_SECONDS of runs (after a fault-free game per build and ending), the same list for
# one FAULTS_SEED and number of workers, printed before the runs. FAULTS_WORKERS runs that many
# games side by side: by default two per core for "make faults" and one per core, four at least,
# for "make test" (two per core load a large machine until its desktops stall).
FAULTS_MAX_K ?= 40
FAULTS_TEST_SECONDS ?= 150
FAULTS_SEED ?= 1
FAULTS_WORKERS ?=
FAULTS_TEST_WORKERS = $(or $(FAULTS_WORKERS),$(shell [ $(JOBS) -gt 4 ] && echo $(JOBS) || echo 4))
FAULTS_HEADLESS_TEST_MAX_K ?= 4

# Only the game: no tests, no benchmarks, none of the test tools.
play: deps-play
	cmake -S . -B build -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build build -j $(JOBS) --target korvel
	./build/korvel

test: format-check test-plain test-asan build-windows test-wine test-windows-dist test-fuzz test-soak \
  test-faults

deps:
	@bash tools/install-deps.sh test

deps-play:
	@bash tools/install-deps.sh play

build: deps
	cmake -S . -B build -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DKORVEL_PACKAGE_DIR="$(CURDIR)/build-package"
	cmake --build build -j $(JOBS)

# The Debian package (build-package/korvel_*.deb): the game alone, installed to /usr, the program
# in /usr/games, built with Debian's hardening flags; packed under umask 022, which gives the
# package's members their modes whatever the caller's umask.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	cmake -S . -B build-package -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DKORVEL_RELATIVE_PATHS=ON \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build build-package -j $(JOBS)
	cd build-package && umask 022 && cpack -G DEB

build-asan: deps
	cmake -S . -B build-asan -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

build-windows: deps
	cmake -S . -B build-windows -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	cmake --build build-windows -j $(JOBS)
	@echo "Windows build: build-windows/korvel.exe"

# The web test (tests/web/, in the plain tree's CTest) needs emscripten and chromium.
test-plain: build package deps-web
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E real_window

# The Windows build under Wine next to our layer (tests/wine/wine_test.sh), and its texts on
# systems of other languages (tests/wine/wine_text_test.sh); first the resources only Windows
# reads, the manifest and the icon group. Exit code 77 is a skip.
test-wine: deps build build-windows
	python3 tests/wine/windows_resources_test.py build-windows/korvel.exe res/resource.h
	@bash tests/wine/wine_test.sh build-windows/korvel.exe build/tests/wine/korvel_wine_board \
	  build-windows/wine-check tests/wine/known-differences.txt; rc=$$?; \
	  if [ $$rc -eq 77 ]; then echo "test-wine: skipped"; elif [ $$rc -ne 0 ]; then exit $$rc; fi
	@bash tests/wine/wine_text_test.sh build-windows/korvel.exe build-windows/korvel_window_texts.exe \
	  . build-windows/wine-text-check; rc=$$?; \
	  if [ $$rc -eq 77 ]; then echo "test-wine: texts skipped"; elif [ $$rc -ne 0 ]; then exit $$rc; fi

# The Windows downloads from the cross build: build-windows/korvel-VERSION-setup.exe (NSIS) and
# the portable build-windows/korvel-VERSION-win32.zip; VERSION is the version resource's.
KORVEL_VERSION := $(shell sed -n 's/^project.Korvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
installer: build-windows
	bash packaging/windows/windows_dist.sh . build-windows/korvel.exe build-windows

# Both under Wine in a fresh prefix (tests/wine/windows_dist_test.sh): installed, started,
# uninstalled, and with the game running; unpacked and started. About three minutes; exit code 77
# is a skip.
test-windows-dist: deps installer
	@timeout 900 bash tests/wine/windows_dist_test.sh build-windows/korvel-$(KORVEL_VERSION)-setup.exe \
	  build-windows/korvel-$(KORVEL_VERSION)-win32.zip . build-windows/windows-dist-check; rc=$$?; \
	  if [ $$rc -eq 77 ]; then echo "test-windows-dist: skipped"; elif [ $$rc -ne 0 ]; then exit $$rc; fi

# Every artefact of a release in dist/, each built from the last commit in a clean tree
# (build-dist/source) with SOURCE_DATE_EPOCH its time; dist-check builds them twice and says
# which came out the same byte for byte.
dist: deps deps-web
	bash packaging/dist.sh dist build-dist $(JOBS)

dist-check: deps deps-web
	bash packaging/dist_check.sh dist build-dist $(JOBS)

# The fuzz build: clang with libFuzzer, ASan and UBSan, apart from the gcc builds.
build-fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G "$(CMAKE_GENERATOR)" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)

fuzz: build-fuzz
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(JOBS)

test-fuzz: build-fuzz
	bash fuzz/run.sh build-fuzz $(FUZZ_TEST_SECONDS) $(JOBS)

# A failing session leaves its demo in build-asan/soak-demos/ (korvel --replay shows it).
soak: build-asan
	mkdir -p build-asan/soak-demos
	ASAN_OPTIONS=detect_leaks=1 ./build-asan/tests/soak/korvel_soak --hours $(HOURS) \
	  --workers $(JOBS) --base $(SEED) --demo-dir build-asan/soak-demos

test-soak: build-asan
	mkdir -p build-asan/soak-demos
	ASAN_OPTIONS=detect_leaks=1 ./build-asan/tests/soak/korvel_soak --hours $(SOAK_TEST_HOURS) \
	  --workers $(JOBS) --base $(SEED) --demo-dir build-asan/soak-demos

# One external call failing at its k-th use, or at every use from it on (the shim), a whole game
# played under Xvfb per run:
# malloc on the plain build, every other call on the sanitizer build (leaks). Exit code 77: skip.
FAULT_DRIVER = python3 tools/faults/fault_driver.py --program build/korvel \
  --shim build/tools/faults/libkorvel_faults.so --asan-program build-asan/korvel \
  --asan-shim build-asan/tools/faults/libkorvel_faults_no_malloc.so --max-k $(FAULTS_MAX_K)
# The headless host: the same shim under the whole-program tests in virtual time, in the
# sanitizer build (make test: at most FAULTS_HEADLESS_TEST_MAX_K k per call).
FAULT_HEADLESS = python3 tools/faults/fault_driver.py \
  --headless build-asan/tests/program/program_tests \
  --headless-shim build-asan/tools/faults/libkorvel_faults_no_malloc.so \
  --filter 'FlowTest.*:*DialogTest.*'
faults: build build-asan
	@$(FAULT_HEADLESS) --max-k $(FAULTS_MAX_K) --workers $(or $(FAULTS_WORKERS),0) \
	  --table build/faults-headless-table.md; headless=$$?; \
	$(FAULT_DRIVER) --workers $(or $(FAULTS_WORKERS),0) --table build/faults-table.md \
	  --results build/faults-runs.jsonl; rc=$$?; \
	  if [ $$rc -eq 77 ]; then echo "faults: skipped"; else echo "tables: build/faults-table.md," \
	  "build/faults-headless-table.md"; [ $$rc -eq 0 ] && exit $$headless; exit $$rc; fi

test-faults: build build-asan
	@$(FAULT_HEADLESS) --max-k $(FAULTS_HEADLESS_TEST_MAX_K) --workers $(or $(FAULTS_WORKERS),0) \
	  --table build/faults-headless-sample.md; \
	headless=$$?; \
	$(FAULT_DRIVER) --sample $(FAULTS_TEST_SECONDS) --seed $(FAULTS_SEED) --workers $(FAULTS_TEST_WORKERS) \
	  --table build/faults-sample.md; rc=$$?; \
	  if [ $$rc -eq 77 ]; then echo "test-faults: skipped"; exit $$headless; \
	  elif [ $$rc -ne 0 ]; then exit $$rc; fi; exit $$headless

bench: build
	@if [ ! -x build/bench/korvel_bench ]; then \
	  echo "make bench: the benchmark was not built: Google Benchmark (libbenchmark-dev) was not" \
	       "found when build/ was configured; install it (make deps) and run make bench again." >&2; \
	  exit 1; \
	fi
	./build/bench/korvel_bench

# The format check: every tracked C++ file as .clang-format says, with the pinned clang-format.
# `make test` runs it first (see HACKING.md, "Formatting").
format-check: deps
	@bash tools/check-format.sh
	@bash tools/check-braces.sh

format: deps
	@bash tools/check-braces.sh --fix
	@bash tools/check-format.sh --fix

clean:
	rm -rf build build-asan build-windows build-package build-fuzz build-web build-dist dist

# The browser build: build-web/ holds the page (index.html, page.js, korvel.js, korvel.wasm,
# fonts/, sw.js, the manifest and icons, each with .br and .gz beside it); `make serve` shows it
# on localhost, sending the compressed copies to browsers that take them. Debian's emscripten runs its tools with the
# machine's node, which may need NODE_PATH to find Debian's acorn.
WEB_PORT ?= 8080
.PHONY: web serve deps-web bench-web
deps-web:
	@bash tools/install-deps.sh web

web: deps-web
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -G "$(CMAKE_GENERATOR)" \
	  -DCMAKE_BUILD_TYPE=Release
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS)
	@echo "Web build: build-web/index.html (make serve shows it)"

serve: web
	@echo "Korvel: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends the server)"
	python3 cmake/web/serve.py $(WEB_PORT) build-web

bench-web: build web
	bash bench/web_bench.sh
