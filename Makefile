# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GENERATOR ?= Ninja

.PHONY: play test deps build build-asan build-windows test-plain test-asan bench clean
.PHONY: build-fuzz fuzz test-fuzz soak test-soak

# Fuzzing: FUZZ_SECONDS for every harness in "make fuzz", FUZZ_TEST_SECONDS in "make test".
FUZZ_SECONDS ?= 180
FUZZ_TEST_SECONDS ?= 8
# The soak: HOURS virtual hours in "make soak" (SEED picks its sessions); "make test" soaks
# one virtual hour per core, two at least, spread over the cores.
HOURS ?= 10
SEED ?= 1
SOAK_TEST_HOURS ?= $(shell [ $(JOBS) -gt 2 ] && echo $(JOBS) || echo 2)

play: build
	./build/korvel

test: test-plain test-asan build-windows test-fuzz test-soak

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

# The fuzz build: clang with libFuzzer, ASan and UBSan, apart from the gcc builds.
build-fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G "$(CMAKE_GENERATOR)" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)

fuzz: build-fuzz
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(JOBS)

test-fuzz: build-fuzz
	bash fuzz/run.sh build-fuzz $(FUZZ_TEST_SECONDS) $(JOBS)

soak: build-asan
	ASAN_OPTIONS=detect_leaks=1 ./build-asan/tests/soak/korvel_soak --hours $(HOURS) \
	  --workers $(JOBS) --base $(SEED)

test-soak: build-asan
	ASAN_OPTIONS=detect_leaks=1 ./build-asan/tests/soak/korvel_soak --hours $(SOAK_TEST_HOURS) \
	  --workers $(JOBS) --base $(SEED)

bench: build
	./build/bench/korvel_bench

clean:
	rm -rf build build-asan build-windows build-fuzz
