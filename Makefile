# make run          build and start Pelmora in preview mode
# make run ARGS=    build and start Pelmora for real (ARGS are passed to it)
# make test         build and run every test headless
# make bench        build and run the benchmarks
# make test-sanitize build and run the core and model tests with AddressSanitizer, leak checks and
#                   UndefinedBehaviorSanitizer (in build-sanitize/)
# make fuzz         build the fuzz programs with libFuzzer and run each for FUZZ_SECONDS (in build-fuzz/)
BUILD ?= build
ARGS ?= --demo
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# CI also compiles every header on its own.
ifeq ($(CI),true)
WERROR := ON
HEADERS := ON
else
WERROR := OFF
HEADERS := OFF
endif

.PHONY: setup configure build run test test-sanitize fuzz bench format clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELM_WARNINGS_AS_ERRORS=$(WERROR) -DPELM_CHECK_HEADERS=$(HEADERS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bundle/bin/pelmora $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@JOBS=$(JOBS) bash scripts/sanitize.sh test

fuzz:
	@JOBS=$(JOBS) bash scripts/sanitize.sh fuzz $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bench/pelm_bench_*; do "$$b"; done

format:
	@scripts/check-format.sh --fix

clean:
	@rm -rf $(BUILD)
