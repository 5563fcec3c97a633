# The two everyday commands: `make run` and `make test`. Each installs what it needs first.
.PHONY: run test bench fuzz install deb format deps build-release build-asan build-tsan build-fuzz clean

FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(shell nproc)
RUN_ARGS ?= $(CURDIR)/build/release/samples
PREFIX ?= /usr/local

deps:
	@scripts/install-deps

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

# ThreadSanitizer builds only the tests of code that runs threads: the folder watcher and the file
# list, the loads and read-ahead on workers, the banded JPEG and threaded PNG decodes, the start-up
# read (CMakePresets.json lists them).
build-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan

build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

run: build-release
	@cmake --build --preset release --target samples
	build/release/app/Tessel $(RUN_ARGS)

# The ThreadSanitizer run first, then every test; both always run, and a failure in either fails.
test: build-asan build-tsan
	@ctest --preset tsan; tsan=$$?; ctest --preset asan && exit $$tsan

bench: build-release
	@scripts/install-deps bench
	@scripts/run-bench build/release

fuzz: build-fuzz
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The Release build under PREFIX; DESTDIR, when set, is put before every installed path.
install: build-release
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# A Debian package of the same files under /usr, in build/release/package.
deb: build-release
	@cd build/release && cpack --config CPackConfig.cmake
	@ls build/release/package/*.deb

format:
	@git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i

clean:
	rm -rf build
