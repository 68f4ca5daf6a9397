# The front door: every command installs what is missing and builds what is stale first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build test play bench asan fuzz clean format install package assets

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

test: build
	@ctest --preset default -j $(JOBS)

# Runs every generator under tools/ into assets/ and rewrites assets/generated-files.txt.
assets:
	@scripts/make-assets

# Installs the game under PREFIX (bin/stagestrike, share/stagestrike, the desktop entry and icons).
PREFIX ?= /usr/local
install: build
	@cmake --install build --prefix $(PREFIX)

# A Debian package of the same tree, in build/.
package: build
	@cd build && cpack -G DEB

play: build
	./build/bin/stagestrike $(ARGS)

bench: build
	@scripts/run-benchmarks build/bin

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# Each parser fuzzed for FUZZ_SECONDS (default 60) from its seed corpus.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@for target in RecordFuzz TemplateFuzz; do \
	  corpus=$$(echo $$target | sed 's/Fuzz//' | tr A-Z a-z); \
	  mkdir -p build-fuzz/corpus/$$corpus; \
	  build-fuzz/bin/$$target -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$corpus tools/fuzz/corpus/$$corpus || exit 1; \
	done

format:
	@find src tests bench tools -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf build build-asan build-fuzz
