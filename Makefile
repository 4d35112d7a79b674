# A thin front over CMake. `make demo`, `make test` and `make install` each do the whole set-up.
BUILD_DIR ?= build
WEB_BUILD_DIR ?= build-web
SERVE_PORT ?= 8000
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: deps deps-demo configure build demo test install package web serve clean

# Everything to build, test and package; `make demo` installs only what the demo needs.
deps:
	bash scripts/install-deps.sh all

deps-demo:
	bash scripts/install-deps.sh demo

# The web page's test runs against $(WEB_BUILD_DIR)/.
configure: deps
	cmake -S . -B $(BUILD_DIR) -DZV_WEB_DIR=$(abspath $(WEB_BUILD_DIR)) -DZV_TESTS=ON

# A fresh build folder for the demo goes without the tests (and their
# packages); one already configured with them keeps them.
DEMO_TESTS = $(shell if [ -f $(BUILD_DIR)/CMakeCache.txt ] && \
                        ! grep -q '^ZV_TESTS:BOOL=OFF' $(BUILD_DIR)/CMakeCache.txt; then echo ON; else echo OFF; fi)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program and its two data files, not the tests and benchmarks.
demo: deps-demo
	cmake -S . -B $(BUILD_DIR) -DZV_WEB_DIR=$(abspath $(WEB_BUILD_DIR)) -DZV_TESTS=$(DEMO_TESTS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zv_demo_ready
	$(BUILD_DIR)/bin/zwermvonk

test: build web
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The programs, their data and man pages under PREFIX (staged under DESTDIR when given).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package of what `make install` installs, in $(BUILD_DIR)/:
# sudo apt-get install ./$(BUILD_DIR)/zwermvonk_*.deb
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The demo in a web page, built with emscripten into $(WEB_BUILD_DIR)/; the
# native build's tools draw its glyphs and make its data. Debian's emscripten finds its
# JavaScript parser through NODE_PATH.
web: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zwermcompose zwermpicgen zwermgfx zwermglyphs
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DZV_NATIVE_BUILD_DIR=$(abspath $(BUILD_DIR))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# Serves the page on this computer only.
serve: web
	@python3 scripts/serve.py $(SERVE_PORT) $(WEB_BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(WEB_BUILD_DIR)
