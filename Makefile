# Strivelog's two everyday commands (see README.md):
#   make run   installs what is missing, builds and starts the program
#   make test  installs what is missing, builds and runs every test headless
# and a few more: make build, make bench, make fuzz, make format, make deps.

BUILD   ?= build
JOBS    ?= $(shell nproc)
PACKAGES = cmake make g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
           fontconfig fonts-dejavu-core fonts-liberation
CMAKE_FLAGS ?=

.PHONY: run test build deps bench fuzz format tidy clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	    $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DSTRIVELOG_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/strivelog $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DSTRIVELOG_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	@echo "Benchmarks are in $(BUILD)-bench/bench/; run one, e.g. ./$(BUILD)-bench/bench/bench_model"

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# The log reader's fuzz target (libFuzzer with clang), run for five minutes over the fixtures.
fuzz: deps
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DSTRIVELOG_FUZZ=ON -DSTRIVELOG_TESTS=OFF -DSTRIVELOG_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_logfile
	mkdir -p $(BUILD)-fuzz/corpus
	./$(BUILD)-fuzz/fuzz/fuzz_logfile -max_len=4096 -max_total_time=300 $(BUILD)-fuzz/corpus tests/data/logfile

# clang-tidy's bugprone and modernize checks over the sources (uses build/compile_commands.json).
tidy: build
	find src -name '*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD) $(BUILD)-bench
