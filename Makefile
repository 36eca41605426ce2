# User entry points.  `make` builds build/tavix; `make demo` formats the sample
# document; `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build

.PHONY: all demo test asan-test regen clean

# Build messages go to standard error, so that `make demo > memo.prn` keeps
# only the formatted bytes on standard output.
all:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >&2
	@cmake --build $(BUILD) -j$(JOBS) >&2

demo: all
	@cd examples && ../$(BUILD)/tavix sample.txt

test: all
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The same suite built with the address and undefined-behaviour sanitizers.
asan-test:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVIX_SANITIZE=ON >/dev/null
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# Rewrite the expected files of one case from the current binary.  Only for a
# case whose output you have checked by hand: make regen CASE=tests/cases/area/name
regen: all
	python3 tests/golden.py --bin $(BUILD)/tavix --regen $(CASE)

clean:
	rm -rf build build-asan
