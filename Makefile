# The two commands of the README: `make run` and `make test` (plain `make`
# lists the targets). Each configures its build folder again before building
# (half a second), so that a configure that failed, or one made by the other
# command, never blocks the next try. Besides the
# normal build, `make test` builds and runs two sanitizer configurations: the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
# ($(ASAN_BUILD)), and the end-to-end tests under ThreadSanitizer
# ($(TSAN_BUILD)): the program's threads, windowed mode's two among them
# (WindowedThreads) and capture mode's file workers. `make test-plain`,
# `make test-asan` and `make test-tsan` run one of them. The plain
# configuration also builds the page (`make web`, into $(WEB_BUILD)/site) and
# the DOS program with its test builds ($(DOS_BUILD)), and runs their tests
# (labels web and dos) against them.
BUILD ?= build
WEB_BUILD ?= build-web
DOS_BUILD ?= build-dos
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# -D_GLIBCXX_ASSERTIONS checks std::array and std::vector indexes too; g++'s
# maybe-uninitialized warnings are false alarms under the sanitizers.
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -D_GLIBCXX_ASSERTIONS -Wno-maybe-uninitialized
TSAN_FLAGS = -fsanitize=thread
SANITIZER_CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_BENCHMARKS=OFF -DDEMO_CARRIED_COMPARISON=OFF $(CMAKE_FLAGS)

.PHONY: help run test test-plain test-asan test-tsan build deps test-deps dos-deps dos web-deps web bench clean \
	configure configure-tests configure-asan configure-tsan configure-web configure-dos dos-tests dist

help:
	@echo "make run     install the build packages if missing, build, open the window ($(BUILD)/host/gf1torus)"
	@echo "make test    install the test packages too, build everything, run every test (plain, ASan, TSan)"
	@echo "make build   build the program only"
	@echo "make dos     the real DOS program and its boot disk ($(DOS_BUILD)/)"
	@echo "make web     the page ($(WEB_BUILD)/site)"
	@echo "make dist    the release archives for DOS and the web (dist/)"
	@echo "make bench   the benchmarks"
	@echo "make clean   remove every build folder"

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

dos-deps:
	@scripts/install-deps --dos

web-deps:
	@scripts/install-deps --web

# Tests and benchmarks follow what is installed (configure), or are asked
# for (configure-tests, after test-deps installed them).
configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure-tests:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_TESTS=ON -DDEMO_BENCHMARKS=ON $(CMAKE_FLAGS)

configure-asan:
	cmake -S . -B $(ASAN_BUILD) $(SANITIZER_CMAKE_FLAGS) -DDEMO_TESTS=ON -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)"

configure-tsan:
	cmake -S . -B $(TSAN_BUILD) $(SANITIZER_CMAKE_FLAGS) -DDEMO_TESTS=ON -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)"

# The page, with Debian's emscripten, offline: its frozen cache stays where it
# is (EM_CACHE unset), its optimizer finds Debian's acorn through NODE_PATH.
# None of the host's CMAKE_CXX_FLAGS or CMAKE_FLAGS reach it.
# Configured again at every call, as the other builds are, so that a failed
# configure never blocks the next try.
configure-web:
	env -u EM_CACHE -u CXXFLAGS NODE_PATH=/usr/share/nodejs \
	  emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=

web: web-deps
	@$(MAKE) --no-print-directory configure-web >/dev/null
	env -u EM_CACHE NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j$(JOBS)
	@echo "The page is in $(WEB_BUILD)/site: python3 -m http.server --bind 127.0.0.1 -d $(WEB_BUILD)/site 8000"

build: deps
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j$(JOBS) --target gf1torus

# The real DOS program, a configuration of its own with its toolchain file:
# the shipped program (GF1TORUS.COM, or .EXE for a module over 32,000 bytes)
# and its boot disk for QEMU, in $(DOS_BUILD)/. None of the host's
# CMAKE_CXX_FLAGS reach it; CMAKE_FLAGS do (-DCARRIED_MODULE=FILE).
configure-dos:
	env -u CXXFLAGS cmake -S . -B $(DOS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/dos_toolchain.cmake $(CMAKE_FLAGS)

dos: dos-deps
	@$(MAKE) --no-print-directory configure-dos >/dev/null
	cmake --build $(DOS_BUILD) -j$(JOBS) --target dos_program

# The DOS program's test builds and their boot disks, for the tests.
dos-tests: dos-deps
	@$(MAKE) --no-print-directory configure-dos CMAKE_FLAGS="-DDEMO_DOS_TESTS=ON $(CMAKE_FLAGS)" >/dev/null
	cmake --build $(DOS_BUILD) -j$(JOBS)

# The release: dist/gf1torus-VERSION-dos.zip and -web.zip with SHA256SUMS
# (tools/dist/make_dist.cmake), from make dos's and make web's builds.
dist: dos web
	cmake -DDOS_DIR=$(abspath $(DOS_BUILD)) -DWEB_DIR=$(abspath $(WEB_BUILD)) -DOUT=$(abspath dist) -P tools/dist/make_dist.cmake

run: build
	$(BUILD)/host/gf1torus

# One after the other, whatever make's own -j: each build uses $(JOBS). Each
# configuration's CTest log is kept beside its build; one summary of all of
# them ends the run.
test: test-deps
	@$(MAKE) --no-print-directory test-plain
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-tsan
	@echo "make test:"
	@scripts/test-summary plain=$(BUILD)/ctest.log asan+ubsan=$(ASAN_BUILD)/ctest.log tsan=$(TSAN_BUILD)/ctest.log

test-plain: test-deps web dos-tests
	@$(MAKE) --no-print-directory configure-tests CMAKE_FLAGS="-DDEMO_DOS_DIR=$(abspath $(DOS_BUILD)) -DDEMO_WEB_DIR=$(abspath $(WEB_BUILD)) $(CMAKE_FLAGS)" >/dev/null
	cmake --build $(BUILD) -j$(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --output-log $(BUILD)/ctest.log

test-asan: test-deps
	@$(MAKE) --no-print-directory configure-asan
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(abspath tests/lsan.supp):print_suppressions=0 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) --output-log $(ASAN_BUILD)/ctest.log

test-tsan: test-deps
	@$(MAKE) --no-print-directory configure-tsan
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target gf1torus e2e_tests
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j$(JOBS) -L e2e --output-log $(TSAN_BUILD)/ctest.log

bench: test-deps
	@$(MAKE) --no-print-directory configure-tests
	cmake --build $(BUILD) -j$(JOBS)
	@for b in $(BUILD)/bench/*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b"; fi; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) $(DOS_BUILD) dist
