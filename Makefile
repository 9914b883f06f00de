# The build's targets. README.md's two commands (./strivelog.sh run, ./strivelog.sh test) install
# what is missing and then call make run or make test; make alone does the same set-up through
# the deps target: make run, make test, make build, make bench, make fuzz, make tidy, make format,
# make sanitize, make mutants.

BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps bench fuzz format tidy sanitize mutants clean

# The Debian packages the build needs are listed and installed by strivelog.sh; it has already run
# when it calls make (DEPS_DONE=1).
deps:
ifndef DEPS_DONE
	@bash ./strivelog.sh deps
endif

# The program alone, optimised: running it needs none of the tests or benchmarks, which test and
# bench build in folders of their own.
build: deps
	cmake -S . -B $(BUILD) -DSTRIVELOG_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DSTRIVELOG_TESTS=OFF -DSTRIVELOG_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target strivelog

run: build
	./$(BUILD)/src/strivelog $(ARGS)

# The tests build in a folder of their own without optimisation: compiling is most of their time,
# running them takes seconds either way.
test: deps
	cmake -S . -B $(BUILD)-test -DSTRIVELOG_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)-test -j $(JOBS)
	cd $(BUILD)-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# Every test built with AddressSanitizer and UndefinedBehaviorSanitizer, in a folder of its own, and
# run there: a bad access, a leak or any undefined behaviour ends its test with the report. Not part
# of CI, which runs make test; slower, hence the longer timeout.
SANITIZE = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
sanitize: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
		"-DCMAKE_CXX_FLAGS=$(SANITIZE)" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
		-DSTRIVELOG_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600

# Faults planted one at a time (tests/mutants/*.patch) in a copy of the working tree, each of which the
# upload exploration must catch; tests/mutants/README.md says more. MUTANTS=name1,name2 plants only
# those, MUTANT_JOBS=n plants n at once. Not part of CI, which runs make test.
mutants: deps
	MUTANTS_DIR='$(BUILD)-mutants' JOBS='$(JOBS)' MUTANTS='$(MUTANTS)' MUTANT_JOBS='$(MUTANT_JOBS)' \
		CMAKE_FLAGS='$(CMAKE_FLAGS)' bash tests/mutants/run.sh

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DSTRIVELOG_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	@echo "Benchmarks are in $(BUILD)-bench/bench/; run one, e.g. ./$(BUILD)-bench/bench/bench_model"

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# The fuzz targets (libFuzzer with clang), each run for FUZZ_SECONDS (five minutes unless told, e.g.
# make fuzz FUZZ_SECONDS=60) over its own seeds: the log reader over the log fixtures, and the
# handheld's upload with the program's copies of it over tests/data/upload-copy. The core library they
# call is built in $(BUILD)-fuzz/ with the same sanitizers and coverage as the targets (see
# fuzz/CMakeLists.txt). The inputs a target keeps go to a corpus folder of its own, and an input that
# breaks it to $(BUILD)-fuzz/, never to the seed folders. Each run ends with its figures: runs, runs a
# second, peak memory.
# Every input of the upload's target lays its files out in a temporary folder and writes copies and
# notes that are synced to the disk: kept in memory (/dev/shm, FUZZ_TMPDIR) the sync costs nothing,
# and it runs about twenty times as many inputs a second as on a disk.
FUZZ_SECONDS ?= 300
FUZZ_TMPDIR ?= $(if $(wildcard /dev/shm/.),/dev/shm,$(or $(TMPDIR),/tmp))
FUZZ_RUN = -max_len=4096 -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(BUILD)-fuzz/
fuzz: deps
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DSTRIVELOG_FUZZ=ON -DSTRIVELOG_TESTS=OFF -DSTRIVELOG_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_logfile fuzz_upload_copy
	mkdir -p $(BUILD)-fuzz/corpus $(BUILD)-fuzz/corpus-upload-copy
	./$(BUILD)-fuzz/fuzz/fuzz_logfile $(FUZZ_RUN) $(BUILD)-fuzz/corpus tests/data/logfile
	TMPDIR='$(FUZZ_TMPDIR)' ./$(BUILD)-fuzz/fuzz/fuzz_upload_copy $(FUZZ_RUN) $(BUILD)-fuzz/corpus-upload-copy tests/data/upload-copy

# clang-tidy's bugprone and modernize checks (.clang-tidy at the root says which) over the program's
# own sources, src/. clang-tidy is clang, and clang cannot read the headers gcc precompiles for the
# other build folders: it gets the compile commands of a folder of its own, configured without them.
# Nothing is compiled there. The sources include none of moc's output today, but a file that ever
# does needs it to be checked, so moc runs (the /fast targets skip the libraries that autogen would
# otherwise wait for; /fast is a Makefile generator's name, hence the generator is set).
# tools/tidy.sh picks the files under src/ (the folder's path taken as text, whatever characters it
# holds), runs run-clang-tidy over them and counts the findings per check without failing on them:
# some are style advice. It fails when a file does not compile, since none of its checks ran, and
# when clang-tidy checked no file or fewer than src/ holds.
# Not part of CI, which runs make test. The whole report stays in $(BUILD)-tidy/tidy.log.
TIDY = $(BUILD)-tidy
tidy: deps
	@command -v run-clang-tidy >/dev/null || { echo "make tidy needs clang-tidy: apt-get install clang-tidy"; exit 1; }
	cmake -S . -B $(TIDY) -G "Unix Makefiles" -DSTRIVELOG_PCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
		-DSTRIVELOG_TESTS=OFF -DSTRIVELOG_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(TIDY) --target strivelog_core_autogen/fast strivelog_gui_autogen/fast strivelog_autogen/fast >/dev/null
	@bash tools/tidy.sh '$(CURDIR)' '$(TIDY)' '$(JOBS)'

clean:
	rm -rf $(BUILD) $(BUILD)-test $(BUILD)-bench $(BUILD)-asan $(BUILD)-tidy $(BUILD)-mutants
