# A thin front over CMake. `make demo`, `make test` and `make install` each do the whole set-up.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: deps configure build demo test install clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program and its two data files, not the tests and benchmarks.
demo: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zv_demo_ready
	$(BUILD_DIR)/bin/zwermvonk

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The programs, their data and man pages under PREFIX (staged under DESTDIR when given).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD_DIR)
