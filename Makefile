# Set-up on a fresh Debian machine: `make demo` and `make test` install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo bench fuzz docs package clean

all: build

deps:
	@./scripts/deps.sh

CONFIGURE_RELEASE = cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENDEL_TESTS=OFF >/dev/null

# Release build: build/zendel, the stand-ins in build/sandbox, the tools and benchmarks
build: deps
	@$(CONFIGURE_RELEASE)
	@cmake --build build -j $(JOBS)

# Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) and the whole suite; the
# end-to-end suites run against the sanitizer build's zendel and against the release build's.
# (Of the release build the suite needs the executable and the stand-ins that it packages.)
test: deps
	@$(CONFIGURE_RELEASE)
	@cmake --build build -j $(JOBS) --target zendel zendel-sandbox skyctl_host_installed
	@cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENDEL_SANITIZE=ON \
	  -DZENDEL_RELEASE_BINARY="$(CURDIR)/build/zendel" >/dev/null
	@cmake --build build-test -j $(JOBS)
	@cd build-test && ctest --output-on-failure -j $(JOBS)

# DEMO_LOCALE=fr_FR (or any of the ten languages) runs the tour in that language.
demo: build
	@DEMO_LOCALE="$(DEMO_LOCALE)" ./scripts/demo.sh

bench: build
	@./bench/run.sh

# libFuzzer runs (clang-16): every target FUZZ_SECONDS seconds over its corpus (fuzz/README.md).
FUZZ_SECONDS ?= 60
fuzz:
	@./scripts/deps.sh clang-16 libclang-rt-16-dev
	@FUZZ_SECONDS="$(FUZZ_SECONDS)" ./scripts/fuzz.sh

# Reference pages from the command tree: docs/commands/*.md and docs/man/man1/*.1 (commit them;
# the test suite fails while they are out of date).
docs: build
	@rm -rf docs/commands docs/man/man1
	@./build/zendel-docs docs

# Debian packages of the release build: build/zendel_<version>_<arch>.deb (the plug-in and the
# committed man pages) and build/zendel-sandbox_<version>_<arch>.deb (the stand-ins, for testing
# scripts offline)
package: build
	@./scripts/deps.sh dpkg-dev
	@./scripts/package.sh zendel build/zendel docs/man/man1 build
	@./scripts/package.sh zendel-sandbox build/sandbox/zendel-sandbox \
	  build/sandbox/zendel-sandbox-skyctl build

clean:
	rm -rf build build-test
