# The two commands of the README. Everything else goes through CMake presets.
PRESET := $(if $(CI),ci,default)
JOBS ?= $(shell nproc)

.PHONY: play test bench fuzz fuzz-smoke
FUZZ_SECONDS ?= 60

play:
	./scripts/setup
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	./scripts/install-link-handler
	./scripts/play

test:
	./scripts/setup
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)

# libFuzzer targets (clang, ASan + UBSan), FUZZ_SECONDS each, corpus in tests/fuzz/corpus.
fuzz:
	./scripts/setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	./scripts/fuzz $(FUZZ_SECONDS)

fuzz-smoke:
	./scripts/setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	./scripts/fuzz --smoke 3

# Builds and runs every benchmark and measure (bounded; see docs/performance.md).
bench:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	./scripts/bench
