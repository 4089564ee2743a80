# make run          build and start Pelmora in preview mode
# make run ARGS=    build and start Pelmora for real (ARGS are passed to it)
# make test         build and run every test headless
# make bench        build and run the benchmarks
BUILD ?= build
ARGS ?= --demo
JOBS ?= $(shell nproc)

# CI also compiles every header on its own.
ifeq ($(CI),true)
WERROR := ON
HEADERS := ON
else
WERROR := OFF
HEADERS := OFF
endif

.PHONY: setup configure build run test bench format clean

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

bench: build
	@for b in $(BUILD)/bench/pelm_bench_*; do "$$b"; done

format:
	@scripts/check-format.sh --fix

clean:
	@rm -rf $(BUILD)
