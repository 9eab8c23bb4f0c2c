# The two commands of the README: `make run` and `make test`. Besides the
# normal build, `make test` builds and runs two sanitizer configurations: the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
# ($(ASAN_BUILD)), and the end-to-end tests under ThreadSanitizer
# ($(TSAN_BUILD)): the program's threads, windowed mode's two among them
# (WindowedThreads) and capture mode's file workers. `make test-plain`,
# `make test-asan` and `make test-tsan` run one of them. The plain
# configuration also builds the page (`make web`, into $(WEB_BUILD)/site) and
# runs its tests (label web) against it.
BUILD ?= build
WEB_BUILD ?= build-web
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# -D_GLIBCXX_ASSERTIONS checks std::array and std::vector indexes too; g++'s
# maybe-uninitialized warnings are false alarms under the sanitizers.
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -D_GLIBCXX_ASSERTIONS -Wno-maybe-uninitialized
TSAN_FLAGS = -fsanitize=thread
SANITIZER_CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_BENCHMARKS=OFF -DDEMO_DOS=OFF -DDEMO_CARRIED_COMPARISON=OFF $(CMAKE_FLAGS)

.PHONY: run test test-plain test-asan test-tsan build deps test-deps dos-deps dos web-deps web bench clean

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

dos-deps:
	@scripts/install-deps --dos

web-deps:
	@scripts/install-deps --web

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(SANITIZER_CMAKE_FLAGS) -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)"

$(TSAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(TSAN_BUILD) $(SANITIZER_CMAKE_FLAGS) -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)"

# The page, with Debian's emscripten, offline: its frozen cache stays where it
# is (EM_CACHE unset), its optimizer finds Debian's acorn through NODE_PATH.
# None of the host's CMAKE_CXX_FLAGS or CMAKE_FLAGS reach it.
$(WEB_BUILD)/CMakeCache.txt:
	env -u EM_CACHE -u CXXFLAGS NODE_PATH=/usr/share/nodejs \
	  emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=

web: web-deps $(WEB_BUILD)/CMakeCache.txt
	env -u EM_CACHE NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j$(JOBS)
	@echo "The page is in $(WEB_BUILD)/site: python3 -m http.server --bind 127.0.0.1 -d $(WEB_BUILD)/site 8000"

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target demo

# The real DOS program alone: $(BUILD)/dos/GF1TORUS.COM, and its boot disk for
# QEMU, $(BUILD)/dos/GF1TORUS.IMG.
dos: dos-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target dos_program dos_image

run: build
	$(BUILD)/host/demo

# One after the other, whatever make's own -j: each build uses $(JOBS).
test: test-deps
	@$(MAKE) --no-print-directory test-plain
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-tsan

test-plain: test-deps $(BUILD)/CMakeCache.txt web
	cmake -S . -B $(BUILD) -DDEMO_WEB_DIR=$(abspath $(WEB_BUILD)) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-asan: test-deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

test-tsan: test-deps $(TSAN_BUILD)/CMakeCache.txt
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target demo e2e_tests
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j$(JOBS) -L e2e

bench: test-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)
	@for b in $(BUILD)/bench/*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b"; fi; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD)
