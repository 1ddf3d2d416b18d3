# Corvina: the two commands a newcomer needs are `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
FUZZ_SECONDS ?= 600

.PHONY: all deps configure build run test test-asan bench fuzz examples screenshots clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/crv $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The leak check at exit can crash on a bogus record of a plugin's dynamic
# thread-local block (GCC 12's runtime), depending on how the test program
# happens to be laid out; not tracking those blocks only risks a false
# alarm, which would show.
test-asan: deps
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DCRV_SANITIZE=ON -DCRV_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# Regenerates examples/ from the circuit formulas (the files are committed).
examples: configure
	cmake --build $(BUILD) -j $(JOBS) --target crv_generate
	./$(BUILD)/bench/crv_generate examples

# The README's pictures in docs/, drawn offscreen from the examples.
screenshots: build
	./$(BUILD)/bench/crv_screenshots examples docs

# Each fuzz target runs FUZZ_SECONDS in fork mode (FUZZ_FORKS jobs), from
# seeds of its own kind; findings land in $(FUZZ_BUILD)/artifacts.
FUZZ_TARGETS := fuzz_touchstone fuzz_goals fuzz_numbers fuzz_ini fuzz_update fuzz_news fuzz_newsimage
FUZZ_FORKS   ?= 2
SEEDS_fuzz_touchstone := $(wildcard tests/fixtures/*.s?p examples/*.s?p examples/*.ts)
SEEDS_fuzz_goals      := $(wildcard examples/*.gls tests/fuzz/seeds/goals/*)
SEEDS_fuzz_numbers    := $(wildcard tests/fuzz/seeds/numbers/*)
SEEDS_fuzz_ini        := $(wildcard tests/fixtures/ini/*)
SEEDS_fuzz_update     := $(wildcard tests/fixtures/update/*)
SEEDS_fuzz_news       := $(wildcard tests/fuzz/seeds/news/*)
SEEDS_fuzz_newsimage  := $(wildcard tests/fuzz/seeds/newsimage/*)
# The reader takes files of any size; 2 MB lets it meet long lines and many
# points. A news page may hold 1 MiB; an image of it 1 MiB too, but 256 KiB
# already hold scans and segments past their caps and keep the runs quick.
# The other inputs are small texts.
MAXLEN_fuzz_touchstone := 2097152
MAXLEN_fuzz_news       := 1048576
MAXLEN_fuzz_newsimage  := 262144
FUZZ_MAXLEN  ?= 65536

fuzz: deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRV_FUZZ=ON -DCRV_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@$(foreach n,$(FUZZ_TARGETS), \
	  rm -rf $(FUZZ_BUILD)/seeds/$(n) && mkdir -p $(FUZZ_BUILD)/seeds/$(n) $(FUZZ_BUILD)/corpus/$(n) && \
	  cp $(SEEDS_$(n)) $(FUZZ_BUILD)/seeds/$(n)/ && \
	  echo "== $(n) for $(FUZZ_SECONDS) s" && \
	  ./$(FUZZ_BUILD)/tests/fuzz/$(n) -fork=$(FUZZ_FORKS) -ignore_crashes=0 -max_total_time=$(FUZZ_SECONDS) \
	      -max_len=$(or $(MAXLEN_$(n)),$(FUZZ_MAXLEN)) -timeout=10 -rss_limit_mb=4096 -dict=tests/fuzz/$(n).dict \
	      -artifact_prefix=$(FUZZ_BUILD)/artifacts/$(n)- $(FUZZ_BUILD)/corpus/$(n) $(FUZZ_BUILD)/seeds/$(n) && ) true

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
