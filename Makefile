# Front door. `make play` runs the game (or the simulator when there is no display);
# `make test` builds and runs the whole test suite. Both install missing packages first.
# `make test-fast` leaves out the tests labelled slow (whole games, the window's runs).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build/release
DATA_DIR ?= $(HOME)/.local/share/magicschool
SIM_DATA_DIR ?= build/sim-data
SIM_MINUTES ?= 2

.PHONY: play test test-fast sim bench deps build asan clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: build
	@ctest --preset release -j $(JOBS)

test-fast: build
	@ctest --preset fast -j $(JOBS)

play: build
	@scripts/play "$(BUILD)" "$(DATA_DIR)" "$(SIM_DATA_DIR)" "$(SIM_MINUTES)"

sim: build
	@mkdir -p "$(SIM_DATA_DIR)"
	$(BUILD)/sim/magicschool-sim --data-dir "$(SIM_DATA_DIR)" --minutes $(SIM_MINUTES)

bench: build
	$(BUILD)/bench/engine_bench
	$(BUILD)/bench/game_bench
	@if [ -x $(BUILD)/bench/render_bench ]; then $(BUILD)/bench/render_bench; fi
	@if [ -x $(BUILD)/bench/hud_bench ]; then $(BUILD)/bench/hud_bench; fi

# Address and undefined-behaviour sanitizers over the whole suite.
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

clean:
	rm -rf build
