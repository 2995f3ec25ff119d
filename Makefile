# make run   - install what is missing, build optimised, run the main job on
#              the sample that the build makes
# make test  - install what is missing, build with the sanitizers (the benchmarks
#              compiled, not run), run ctest
JOBS ?= $(shell nproc)
GEN  := -G Ninja
RUN_DIR  := build/release
TEST_DIR := build/test

.PHONY: run test deps build-release build-test bench clean

deps:
	@tools/install-deps

build-release: deps
	@cmake -S . -B $(RUN_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DNIMBO_TESTS=OFF \
	    -DNIMBO_BENCH=OFF >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)

build-test: deps
	@cmake -S . -B $(TEST_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DNIMBO_SANITIZE=ON -DNIMBO_BENCH=ON \
	    -DNIMBO_LINE_TABLES=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

run: build-release
	@tools/run-sample $(RUN_DIR)

test: build-test
	@cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen \
	    ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(RUN_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DNIMBO_TESTS=OFF \
	    -DNIMBO_BENCH=ON >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS) --target nimbo_bench
	@$(RUN_DIR)/nimbo_bench

clean:
	rm -rf build
