# The front door: every command installs what is missing and builds what is stale first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build test play bench asan clean format

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

test: build
	@ctest --preset default -j $(JOBS)

play: build
	./build/bin/stagestrike $(ARGS)

bench: build
	@scripts/run-benchmarks build/bin

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

format:
	@find src tests bench tools -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf build build-asan
