# make build  - configure and build build/orben
# make test   - build and run every test (installs missing tools when run as root)
# make run    - build, then start orben on the sample KTBBS log in build/run/
# make bench  - time orben's host run and article display against wc -l
#               (BENCH_ARGS, e.g. "--rounds 5 --sizes 1,10")
# make fuzz   - fuzz every input with afl-fuzz (FUZZ_SECONDS each, default 1800)
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
RUN_DIR = $(BUILD)/run

.PHONY: all build test run bench fuzz deps clean

all: build

deps:
	@.ci/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The screens are Shift-JIS: in a UTF-8 terminal orben converts its console
# itself (ORBEN_CONSOLE=UTF-8); files stay Shift-JIS either way.
run: build
	mkdir -p $(RUN_DIR)
	cp examples/orben.cfg examples/ktbbs.log $(RUN_DIR)/
	@cd $(RUN_DIR) && \
	case "$${LC_ALL:-$${LC_CTYPE:-$${LANG:-}}}" in \
	  *[Uu][Tt][Ff]-8*|*[Uu][Tt][Ff]8*) export ORBEN_CONSOLE=UTF-8 ;; \
	esac; \
	exec ../orben ktbbs.log

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORBEN_TESTS=OFF
	cmake --build build-bench -j$(JOBS) --target orben_bench
	build-bench/orben_bench --dir build-bench/logs $(BENCH_ARGS)

fuzz: deps
	fuzz/run_afl.sh

clean:
	rm -rf $(BUILD)
