# make build  - configure and build build/orben
# make test   - build and run every test (installs missing tools when run as root)
# make run    - build, then start orben on the sample KTBBS log in build/run/
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
RUN_DIR = $(BUILD)/run

.PHONY: all build test run deps clean

all: build

deps:
	@.ci/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The screens are Shift-JIS: in a UTF-8 terminal they are shown through luit
# when it can run here (a terminal, and the encoding files of xfonts-encodings).
run: build
	mkdir -p $(RUN_DIR)
	cp examples/orben.cfg examples/ktbbs.log $(RUN_DIR)/
	@cd $(RUN_DIR) && \
	case "$${LC_ALL:-$${LC_CTYPE:-$${LANG:-}}}" in \
	  *[Uu][Tt][Ff]-8*|*[Uu][Tt][Ff]8*) utf8=yes ;; *) utf8=no ;; \
	esac; \
	if [ $$utf8 = yes ] && [ -t 0 ] && [ -t 1 ]; then \
	  if command -v luit >/dev/null 2>&1 && [ -d /usr/share/fonts/X11/encodings ]; then \
	    exec luit -encoding SJIS -- ../orben ktbbs.log; \
	  fi; \
	  echo "(install luit and xfonts-encodings to read the Shift-JIS screens in this terminal)"; \
	fi; \
	exec ../orben ktbbs.log

clean:
	rm -rf $(BUILD)
