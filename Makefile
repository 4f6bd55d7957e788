# Front door. `make play` runs the game (or the simulator when there is no display);
# `make test` builds and runs the whole test suite. Both install missing packages first.
# `make test-fast` leaves out the tests labelled slow (whole games, the window's runs).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build/release
DATA_DIR ?= $(HOME)/.local/share/magicschool
SIM_DATA_DIR ?= build/sim-data
SIM_MINUTES ?= 2
SWEEP_SEEDS ?= 1-100

.PHONY: play test test-fast sim sweep bench deps build asan fuzz package clean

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

# The bot over SWEEP_SEEDS on every core: lines in build/sweep-runs.jsonl, the summary on the
# console, its chart in build/sweep-runs.svg (docs/sweep.md).
sweep: build
	$(BUILD)/sweep/magicschool-sweep --seeds $(SWEEP_SEEDS) --out build/sweep-runs.jsonl --summary

bench: build
	$(BUILD)/bench/engine_bench
	$(BUILD)/bench/game_bench
	@if [ -x $(BUILD)/bench/render_bench ]; then $(BUILD)/bench/render_bench; fi
	@if [ -x $(BUILD)/bench/hud_bench ]; then $(BUILD)/bench/hud_bench; fi

# A Debian package of the game, made by CPack: build/release/magicschool_<version>_<arch>.deb
# (install it with `sudo apt install ./build/release/magicschool_*.deb`).
package: build
	@cmake --build --preset release --target package

# Address and undefined-behaviour sanitizers over the suite (the asan test preset leaves four long
# release-only runs to `make test`: see docs/decisions.md, "Gates and the test tiers").
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The fuzz targets under clang's libFuzzer with AddressSanitizer and UBSan, FUZZ_SECONDS each
# (default 60), from the seed corpus (fuzz/make-corpus). A failing input is kept in
# $(FUZZ_BUILD)/findings/; replay one with `$(FUZZ_BUILD)/fuzz/<target> FILE`.
FUZZ_BUILD ?= build/libfuzzer
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := save_reader_fuzz content_fuzz sim_command_line_fuzz app_command_line_fuzz
# Clang 14 cannot emit UBSan's function-type check on the game's coroutines ("Cannot represent a
# difference across sections"), so that one check is left out.
FUZZ_SANITIZE := -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMAGICSCHOOL_APP=OFF -DMAGICSCHOOL_TESTS=OFF -DMAGICSCHOOL_BENCH=OFF -DMAGICSCHOOL_LIBFUZZER=ON \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link $(FUZZ_SANITIZE)" "-DCMAKE_EXE_LINKER_FLAGS=$(FUZZ_SANITIZE)" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS) magicschool-sim
	@fuzz/make-corpus $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/sim/magicschool-sim
	@mkdir -p $(FUZZ_BUILD)/findings
	@for t in $(FUZZ_TARGETS); do \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_BUILD)/grown/$$t; \
	  $(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- $(FUZZ_BUILD)/grown/$$t $(FUZZ_BUILD)/corpus/$$t || exit 1; \
	done

clean:
	rm -rf build
