# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GENERATOR ?= Ninja

.PHONY: play test deps build build-asan build-windows test-plain test-asan bench clean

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
	./build/bench/korvel_bench

clean:
	rm -rf build build-asan build-windows

# The browser build: build-web/ holds the page (index.html, page.js, korvel.js, korvel.wasm,
# fonts/); `make serve` shows it on localhost. Debian's emscripten runs its tools with the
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
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build-web

# The web test (tests/web/, in the plain tree's CTest) needs emscripten and chromium.
test-plain: deps-web

bench-web: build web
	bash bench/web_bench.sh
