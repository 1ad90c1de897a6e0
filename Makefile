# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GENERATOR ?= Ninja

.PHONY: play test deps build build-asan build-windows test-plain test-asan bench clean format-check format

play: build
	./build/korvel

test: test-plain test-asan build-windows

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B build -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

build-windows: deps
	cmake -S . -B build-windows -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	cmake --build build-windows -j $(JOBS)
	@echo "Windows build: build-windows/korvel.exe"

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E real_window

bench: build
	@if [ ! -x build/bench/korvel_bench ]; then \
	  echo "make bench: the benchmark was not built: Google Benchmark (libbenchmark-dev) was not" \
	       "found when build/ was configured; install it (make deps) and run make bench again." >&2; \
	  exit 1; \
	fi
	./build/bench/korvel_bench

# The format check: every tracked C++ file as .clang-format says, with the pinned clang-format.
# Not yet part of `make test` (see HACKING.md, "Formatting").
format-check: deps
	@bash tools/check-format.sh

format: deps
	@bash tools/check-format.sh --fix

clean:
	rm -rf build build-asan build-windows
