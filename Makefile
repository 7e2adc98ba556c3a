# Thin wrapper around CMake; the build lives in build/.
BUILD := build
ASAN  := build-asan
JOBS  := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test bench clean

# The viewer needs no test framework. With no display it runs in a private X server and
# leaves screenshots of its modes in $(BUILD)/screenshots.
run:
	@tools/dependencias.sh run
	cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF -DREVOLUCAO_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target revolucao_final capturas
	@if [ -n "$$DISPLAY" ]; then \
	  ./$(BUILD)/revolucao_final; \
	else \
	  ./$(BUILD)/tools/capturas ./$(BUILD)/revolucao_final $(BUILD)/screenshots; \
	fi

# Every test twice: as built for use, then with AddressSanitizer and UndefinedBehaviorSanitizer.
test:
	@tools/dependencias.sh test
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON -DREVOLUCAO_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --no-tests=error
	cmake -S . -B $(ASAN) -DBUILD_TESTING=ON -DREVOLUCAO_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) --no-tests=error

# Costs against references measured side by side; BENCH_ARGS="--json FILE" also writes them as JSON.
bench:
	@tools/dependencias.sh bench
	cmake -S . -B $(BUILD) -DREVOLUCAO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target bench_revolucao
	./$(BUILD)/bench/bench_revolucao $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN)
