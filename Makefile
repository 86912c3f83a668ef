# make run: build and start the program.  make test: build and run every test.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps test-deps clean

run: build
	./$(BUILD)/zirpeleditor

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)

test: test-deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)
	scripts/with-test-services.sh env QT_QPA_PLATFORM=offscreen QT_IM_MODULE=none \
	    QTEST_FUNCTION_TIMEOUT=120000 ctest --test-dir $(BUILD) --output-on-failure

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
	scripts/with-test-services.sh $(BUILD)/bench/bench_playback
	scripts/with-test-services.sh bench/startup.sh $(BUILD)
	$(BUILD)/bench/bench_recordtick
