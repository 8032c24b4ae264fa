# make build  - configure and build build/orben
# make test   - build and run every test (installs missing tools when run as root)
# make run    - build orben alone (no tests) and start it on the sample KTBBS log in build/run/
# make bench  - time orben's host run and article display against wc -l, its exports
#               against iconv, the take-back of a large UpText from the editor
#               (BENCH_ARGS, e.g. "--rounds 5 --sizes 1,10"), and orben-archive's adds
#               against SQLite and its searches on a large archive kept in
#               build-bench/archive/ (ARCHIVE_BENCH_ARGS, e.g. "--articles 100000"), and
#               orben-archive html's site of 100,000 articles against cp -r of it, its
#               next run after a log of 100 more and its memory at two sizes
#               (SITE_BENCH_ARGS, e.g. "--rounds 5 --articles 20000")
# make fuzz   - fuzz every target with afl-fuzz in persistent mode (FUZZ_SECONDS each, default
#               1800) and print its runs, runs a second, crashes and hangs
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
RUN_DIR = $(BUILD)/run
RUN_BUILD ?= build-run
WERROR ?= OFF
MAKEFLAGS += --no-print-directory

.PHONY: all build test run bench fuzz deps clean

all: build

deps:
	@.ci/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DORBEN_TESTS=ON -DORBEN_WERROR=$(WERROR)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# orben alone, in a tree of its own without the tests (neither GoogleTest
# nor faketime is needed), started on the sample KTBBS log. The sample
# orben.cfg is copied only when build/run holds none, so your own settings
# there stay. The console follows your locale (or ORBEN_CONSOLE).
run:
	@.ci/install-deps --program
	@cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DORBEN_TESTS=OFF >/dev/null
	cmake --build $(RUN_BUILD) -j$(JOBS) --target orben
	@mkdir -p $(RUN_DIR)
	@[ -e $(RUN_DIR)/orben.cfg ] || cp examples/orben.cfg $(RUN_DIR)/
	@cp examples/ktbbs.log $(RUN_DIR)/
	@cd $(RUN_DIR) && exec $(abspath $(RUN_BUILD))/orben ktbbs.log

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORBEN_TESTS=OFF
	cmake --build build-bench -j$(JOBS) --target orben_bench
	build-bench/orben_bench --dir build-bench/logs $(BENCH_ARGS)
	cmake --build build-bench -j$(JOBS) --target orben_handover_bench
	build-bench/orben_handover_bench
	cmake --build build-bench -j$(JOBS) --target orben_finishing_bench
	build-bench/orben_finishing_bench
	cmake --build build-bench -j$(JOBS) --target orben_archive_bench
	build-bench/orben_archive_bench --dir build-bench/archive $(ARCHIVE_BENCH_ARGS)
	cmake --build build-bench -j$(JOBS) --target orben_site_bench
	build-bench/orben_site_bench --dir build-bench/site $(SITE_BENCH_ARGS)

fuzz: deps
	FUZZ_BUILD_JOBS=$(JOBS) fuzz/run_afl.sh

clean:
	rm -rf $(BUILD) $(RUN_BUILD)
