# The two commands of the README. Everything else goes through CMake presets.
PRESET := $(if $(CI),ci,default)
JOBS ?= $(shell nproc)

.PHONY: play test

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
