# make run: build and start the program.  make test: build and run every test.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# CI (which sets CI) fails on any warning in the project's own code.
WERROR := -DZIRPEL_WERROR=$(if $(CI),ON,OFF)

.PHONY: run test test-sanitized fuzz build deps test-deps clean web web-build
WEB_BUILD ?= build-web
FUZZ_SECONDS ?= 60

run: build
	./$(BUILD)/zirpeleditor

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)

test: test-deps
	$(MAKE) --no-print-directory web-build
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(WERROR) -DZIRPEL_WEB_PAGE=$(CURDIR)/$(WEB_BUILD)/zirpeleditor.html
	cmake --build $(BUILD)
	scripts/with-test-services.sh env QT_QPA_PLATFORM=offscreen QT_IM_MODULE=none ZIRPEL_REQUIRE_SERVICES=1 \
	    QTEST_FUNCTION_TIMEOUT=600000 ctest --test-dir $(BUILD) --output-on-failure

# The web edition: the engine compiled to WebAssembly with em++ (emscripten), bundled into one
# page, $(WEB_BUILD)/zirpeleditor.html, that opens in a browser from a file or a server.
web: test-deps web-build
web-build:
	NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitized: test-deps
	cmake -S . -B $(BUILD)-sanitized -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZIRPEL_SANITIZE=ON \
	    -DZIRPEL_BUILD_BENCHMARKS=OFF $(WERROR)
	cmake --build $(BUILD)-sanitized
	scripts/with-test-services.sh env QT_QPA_PLATFORM=offscreen QT_IM_MODULE=none ZIRPEL_REQUIRE_SERVICES=1 \
	    QTEST_FUNCTION_TIMEOUT=600000 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir $(BUILD)-sanitized --output-on-failure -LE web

# The fuzz targets, each for FUZZ_SECONDS, built with clang and the sanitizers.
fuzz: test-deps
	CXX=clang++ CC=clang cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZIRPEL_FUZZ=ON -DZIRPEL_BUILD_TESTS=OFF -DZIRPEL_BUILD_BENCHMARKS=OFF
	cmake --build $(BUILD)-fuzz --target fuzz_textdecode fuzz_ticks fuzz_snapshot
	mkdir -p $(BUILD)-fuzz/corpus-textdecode $(BUILD)-fuzz/corpus-ticks $(BUILD)-fuzz/corpus-snapshot
	$(BUILD)-fuzz/fuzz/fuzz_textdecode -max_total_time=$(FUZZ_SECONDS) -max_len=4096 $(BUILD)-fuzz/corpus-textdecode
	$(BUILD)-fuzz/fuzz/fuzz_ticks -max_total_time=$(FUZZ_SECONDS) -max_len=2048 $(BUILD)-fuzz/corpus-ticks
	$(BUILD)-fuzz/fuzz/fuzz_snapshot -max_total_time=$(FUZZ_SECONDS) -max_len=4096 $(BUILD)-fuzz/corpus-snapshot

deps:
	scripts/install-deps.sh build

test-deps:
	scripts/install-deps.sh test

clean:
	rm -rf $(BUILD)

# make bench: the benchmarks, with a private display and sound server (figures in BENCHMARKS.md).
.PHONY: bench
bench: test-deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)
	scripts/with-test-services.sh $(BUILD)/bench/bench_beeplatency
	# Beside FluidSynth at its lowest clean period, with the server's underruns by stream.
	ZIRPEL_BENCH_PEER=1 ZIRPEL_SOUND_SERVER_LOG_LEVEL=debug scripts/with-test-services.sh $(BUILD)/bench/bench_keytosound
	# The web edition in Chromium on the same server: its keys, its size and load, a 60 s Go!.
	$(MAKE) --no-print-directory web-build
	ZIRPEL_BENCH_WEB=$(WEB_BUILD)/zirpeleditor.html scripts/with-test-services.sh $(BUILD)/bench/bench_keytosound
	ZIRPEL_BENCH_WEB=bench/webpeer.html scripts/with-test-services.sh $(BUILD)/bench/bench_keytosound
	ZIRPEL_BENCH_PRESS=go ZIRPEL_BENCH_WEB=$(WEB_BUILD)/zirpeleditor.html scripts/with-test-services.sh \
	    $(BUILD)/bench/bench_keytosound
	scripts/with-test-services.sh env ZIRPEL_WEB_PAGE=$(WEB_BUILD)/zirpeleditor.html \
	    ZIRPEL_NODE_MODULES=$(CURDIR)/.cache/node-web/node_modules node bench/bench_web.mjs
	scripts/with-test-services.sh $(BUILD)/bench/bench_gostop
	ZIRPEL_BENCH_GO=caret scripts/with-test-services.sh $(BUILD)/bench/bench_gostop
	# Tempo changes, loops and the metronome against the render, on PulseAudio and PipeWire.
	scripts/with-test-services.sh $(BUILD)/bench/bench_practice
	# (one scenario a process there: a second recording through PipeWire's PulseAudio service
	# in one process hears only silence)
	for n in 1 2 3 4 5; do ZIRPEL_BENCH_ONLY=$$n scripts/with-test-services.sh bench/with-pipewire-pulse.sh \
	    env ZIRPEL_AUDIO=pipewire $(BUILD)/bench/bench_practice || exit 1; done
	# PipeWire: through its PulseAudio service, then natively (what the program chooses there);
	# the reference clicks go to PipeWire natively there.
	scripts/with-test-services.sh bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pulse $(BUILD)/bench/bench_keytosound
	scripts/with-test-services.sh bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pipewire $(BUILD)/bench/bench_keytosound
	scripts/with-test-services.sh bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pulse $(BUILD)/bench/bench_gostop
	scripts/with-test-services.sh bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pipewire $(BUILD)/bench/bench_gostop
	# The same with an instrument: the piano of the system's SoundFont.
	ZIRPEL_BENCH_VOICE=0:0 scripts/with-test-services.sh $(BUILD)/bench/bench_keytosound
	ZIRPEL_BENCH_VOICE=0:0 scripts/with-test-services.sh $(BUILD)/bench/bench_gostop
	ZIRPEL_BENCH_LETTERS=120 ZIRPEL_BENCH_CHORD_SECONDS=30 scripts/with-test-services.sh $(BUILD)/bench/bench_typednotes
	ZIRPEL_BENCH_BUSY=2 ZIRPEL_BENCH_LETTERS=120 ZIRPEL_BENCH_CHORD_SECONDS=30 \
	    scripts/with-test-services.sh $(BUILD)/bench/bench_typednotes
	ZIRPEL_BENCH_LETTERS=120 ZIRPEL_BENCH_CHORD_SECONDS=30 scripts/with-test-services.sh \
	    bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pulse $(BUILD)/bench/bench_typednotes
	ZIRPEL_BENCH_LETTERS=120 ZIRPEL_BENCH_CHORD_SECONDS=30 scripts/with-test-services.sh \
	    bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pipewire $(BUILD)/bench/bench_typednotes
	ZIRPEL_SOUND_SERVER_LOG_LEVEL=debug scripts/with-test-services.sh $(BUILD)/bench/bench_playback
	ZIRPEL_BENCH_VOICE=0:0 ZIRPEL_SOUND_SERVER_LOG_LEVEL=debug scripts/with-test-services.sh $(BUILD)/bench/bench_playback
	scripts/with-test-services.sh bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pulse $(BUILD)/bench/bench_playback
	scripts/with-test-services.sh bench/with-pipewire-pulse.sh env ZIRPEL_AUDIO=pipewire $(BUILD)/bench/bench_playback
	# A tune while the program is stopped for 30 ms every 10 s, as a loaded machine stops it:
	# on PulseAudio, and natively on PipeWire, where the graph plays on without the stream.
	ZIRPEL_BENCH_PEERS=0 ZIRPEL_BENCH_REPEAT=6 scripts/with-test-services.sh bench/stall-every.sh 10 0.03 \
	    $(BUILD)/bench/bench_playback
	ZIRPEL_BENCH_PEERS=0 ZIRPEL_BENCH_REPEAT=6 scripts/with-test-services.sh bench/with-pipewire-pulse.sh \
	    env ZIRPEL_AUDIO=pipewire bench/stall-every.sh 10 0.03 $(BUILD)/bench/bench_playback
	scripts/with-test-services.sh bench/startup.sh $(BUILD)
	$(BUILD)/bench/bench_recordtick
	$(BUILD)/bench/bench_snapshot
	bench/render.sh $(BUILD)
