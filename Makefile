# The two commands of the README. Everything else goes through CMake presets.
PRESET := $(if $(CI),ci,default)
JOBS ?= $(shell nproc)

.PHONY: play test bench

play:
	./scripts/setup
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	./scripts/play

test:
	./scripts/setup
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)

# Builds and runs every benchmark and measure (bounded; see docs/performance.md).
bench:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	./scripts/bench
