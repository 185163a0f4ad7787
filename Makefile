# Two commands do everything on a fresh Debian machine:
#   make run    install what is missing, build, and start the game on the bundled data
#   make test   the same set-up, then every test headless (sanitizer build) but the live ones
# Also: make test-live (the real-time suites, on a machine not otherwise busy),
#   make build, make bench, make tsan (threaded suites under ThreadSanitizer), make clean,
#   make format-check (every C++ file changed since the merge base with main, whole, against .clang-format),
#   make fuzz [FUZZ_SECONDS=60] [FUZZ_JOBS=1] [FUZZ_TARGETS="texture video"]   (see tests/fuzz/README.md)

JOBS        ?= $(shell nproc)
RUN_DIR     := build/release
TEST_DIR    := build/test
BENCH_DIR   := build/bench
CMAKE_GEN   := -G Ninja

.PHONY: deps build run test test-build test-live tsan bench fuzz format-check clean

deps:
	@bash tools/install-deps.sh

$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLYRVAN_BUILD_TESTS=OFF

build: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS)

run: build
	cd $(RUN_DIR)/game && ./lyrvan

TEST_RUN    = cd $(TEST_DIR) && SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$(abspath $(TEST_DIR))/testhome \
	LSAN_OPTIONS=suppressions=$(abspath tests/lsan.supp) xvfb-run -a -s "-screen 0 1280x720x24" \
	ctest --output-on-failure --no-tests=error

test-build: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DLYRVAN_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	mkdir -p $(TEST_DIR)/testhome

# Every test counts on its first run: the suites that follow real clocks wait
# for what they expect, not for a time, so a loaded machine makes them slower.
test: test-build
	$(TEST_RUN) -j $(JOBS) --timeout 300 -LE live

# The live suites (label live): the real game walked by its keys with a singer
# on its sound card, songs sung on the song screen in real time, and a movie's
# picture kept with its sound while the decoder competes for the machine. Their
# singer keeps real time with the game's sound on the test's sound card; a
# machine loaded far past its cores can still make a song screen frame of a
# second and a half that costs part of a page, so they run on their own, on a
# machine that is not otherwise busy.
test-live: test-build
	$(TEST_RUN) -L live

# The threaded suites under ThreadSanitizer (a separate build).
TSAN_DIR    := build/tsan
TSAN_SUITES := test_app_threads test_app_shell test_app_endpoint test_audio_capture test_render_video test_sound_device test_frontend_flow_songselect
tsan: deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DLYRVAN_TSAN=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_SUITES)
	cd $(TSAN_DIR) && SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 suppressions=$(abspath tests/tsan.supp)" \
		ctest --output-on-failure -j $(JOBS) -L 'threads|unit' -R '^(Thread|Mutex|Capture|Endpoint|ProgramClock|Microphone|Mic|VideoThreads|SoundOnDisk|SongPreview)'

bench: deps
	cmake -S . -B $(BENCH_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DLYRVAN_BUILD_TESTS=OFF -DLYRVAN_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@echo "Benchmarks are in $(BENCH_DIR)/bench/"

# Every reader of outside data under libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer); findings are kept in tests/fuzz/regressions/.
FUZZ_DIR     := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1
FUZZ_TARGETS ?=
fuzz: deps
	@bash tools/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DLYRVAN_BUILD_TESTS=OFF -DLYRVAN_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets lyrvan_stage lyrvan-archive lyrvan_demosongs
	bash tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Every C++ file a change touches (since the merge base with main, or
# FORMAT_BASE) laid out whole as .clang-format says. It installs nothing: the
# formatter comes with the build's tools (tools/install-deps.sh).
format-check:
	@bash tools/format-check.sh

clean:
	rm -rf build
