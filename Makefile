# User entry points.  `make` builds build/tavix and build/tavix-view; `make
# demo` shows the sample document as tavix-view's pager form and writes its PDF to
# build/sample.pdf; `make test` builds and runs every test; `make install` puts
# the programs, the man pages, the manual, the examples and the bash
# completion under PREFIX (DESTDIR honoured; cmake/install.cmake, the list the
# Debian packages are made from too) and `make uninstall` takes them away.  `make web` builds
# the playground page into build/web/ (emscripten, node and npm needed).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
PREFIX ?= /usr/local
# TESTS=OFF builds the program alone, without GoogleTest or Python.
TESTS ?= ON
# The C++ runtime linked into tavix, for its start-up (bench/run); a
# distribution's build (debian/rules) leaves it off: STATIC_RUNTIME=OFF.
STATIC_RUNTIME ?= ON
# WERROR=ON makes every compiler warning an error (.ci/run sets it).
WERROR ?= OFF
# PORTABLE_SCANS=ON scans lines by the portable path alone, as on a
# big-endian machine (CI runs the golden tree so, in build-portable).
PORTABLE_SCANS ?= OFF
CONFIGURE = -DCMAKE_BUILD_TYPE=Release -DTAVIX_TESTS=$(TESTS) \
  -DTAVIX_STATIC_RUNTIME=$(STATIC_RUNTIME) -DTAVIX_WERROR=$(WERROR) \
  -DTAVIX_PORTABLE_SCANS=$(PORTABLE_SCANS)
# More arguments for ctest in make test and make asan-test (.ci/run asks for
# a JUnit report).
CTEST_FLAGS ?=

.PHONY: all demo test asan-test tsan-test regen install uninstall excerpts reference web clean

# Build messages go to standard error, so that `make demo > memo.txt` keeps
# only the formatted bytes on standard output.
all:
	@cmake -S . -B $(BUILD) $(CONFIGURE) >&2
	@cmake --build $(BUILD) -j$(JOBS) >&2

# The sample is shown as tavix-view's pager form (bold and underline as
# overstrikes, which less and most terminals show), formatted with a form
# feed ending every page, which gives tavix-view the memo's own pages; the
# printer's bytes go to build/sample.prn and the PDF to build/sample.pdf.
demo: all
	@cd examples && ../$(BUILD)/tavix --quiet sample.txt > ../$(BUILD)/sample.prn
	@cd examples && ../$(BUILD)/tavix --quiet --form-feeds sample.txt | ../$(BUILD)/tavix-view
	@cd examples && ../$(BUILD)/tavix --quiet --form-feeds sample.txt \
	  | ../$(BUILD)/tavix-view --pdf ../$(BUILD)/sample.pdf >&2 \
	  && echo "make demo: wrote $(BUILD)/sample.prn and $(BUILD)/sample.pdf" >&2 \
	  || echo "make demo: $(BUILD)/sample.pdf not written" >&2

test: all
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j$(JOBS) $(CTEST_FLAGS)

# The same suite built with the address and undefined-behaviour sanitizers.
asan-test:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVIX_SANITIZE=ON -DTAVIX_WERROR=$(WERROR) >/dev/null
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure --timeout 300 -j$(JOBS) \
	  $(CTEST_FLAGS)

# The unit tests built with the thread sanitizer: engines run on several
# threads at once there (two formatting runs at the same time).  The golden
# tree run in memory is left out: it is the sanitizer suite's, and too slow
# under this one.
tsan-test:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTAVIX_TSAN=ON -DTAVIX_WERROR=$(WERROR) >/dev/null
	cmake --build build-tsan -j$(JOBS) --target tavix_unit
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure --timeout 300 -j$(JOBS) \
	  -R '^unit\.' -E 'GoldenInMemory' $(CTEST_FLAGS)

# Rewrite the expected files of one case from the current binary.  Only for a
# case whose output you have checked by hand: make regen CASE=tests/cases/area/name
regen: all
	python3 tests/golden.py --bin $(BUILD)/tavix --regen $(CASE)

# The install prefix is compiled in (tavix --help names the manual), so the
# build is configured with it first.
install:
	@cmake -S . -B $(BUILD) $(CONFIGURE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >&2
	@cmake --build $(BUILD) -j$(JOBS) >&2
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

uninstall:
	@cmake -S . -B $(BUILD) $(CONFIGURE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >&2
	DESTDIR=$(DESTDIR) cmake --build $(BUILD) --target uninstall

# Rewrite the output excerpts of doc/manual.md and the golden copies of the
# examples from the current binary (the test checks that they are current).
excerpts: all
	python3 doc/excerpts.py --bin $(BUILD)/tavix

# Rewrite doc/reference.json, the command reference of the language server and
# the playground, from the manual's tables (a test checks that they agree).
reference:
	python3 doc/reference.py

# The playground page: the formatter and the viewer compiled with emscripten
# in build-web/ (a configure of its own), the page put together in $(WEB).
# Debian's emscripten finds its JavaScript optimizer's parser (node-acorn) by
# NODE_PATH.  The npm packages (web/package-lock.json) are installed first
# where they are missing or older than the lock file.
WEB ?= $(BUILD)/web
EM_NODE_PATH = $${NODE_PATH:-/usr/share/nodejs}
web:
	@command -v emcmake >/dev/null || { echo "make web: emcmake not found (apt-get install emscripten)" >&2; exit 1; }
	@command -v npm >/dev/null || { echo "make web: npm not found" >&2; exit 1; }
	NODE_PATH=$(EM_NODE_PATH) emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
	NODE_PATH=$(EM_NODE_PATH) cmake --build build-web -j$(JOBS)
	@[ web/node_modules/.package-lock.json -nt web/package-lock.json ] || npm ci --prefix web --no-audit --no-fund
	node web/build.mjs --module build-web/out --out $(WEB)

clean:
	rm -rf build build-asan build-alone build-fuzz build-web
