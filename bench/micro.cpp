#include <benchmark/benchmark.h>

#include "list.h"
#include "random.h"

// One draw a time: the harness's memory barrier stores and reloads the
// state on every draw, which puts a store-to-load forward in the chain.
static void draw(benchmark::State &state)
{
	random_seed(0);
	for (auto _ : state)
		benchmark::DoNotOptimize(random_next());
}
BENCHMARK(draw);

// Draws in a run, as the list takes them: the state stays in a register.
static void draw_run(benchmark::State &state)
{
	constexpr int RUN = 1000;
	random_seed(0);
	for (auto _ : state) {
		int sum = 0;
		for (int i = 0; i < RUN; i++)
			sum += random_next();
		benchmark::DoNotOptimize(sum);
	}
	state.counters["per_draw"] = benchmark::Counter(static_cast<double>(state.iterations()) * RUN,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(draw_run);

static void line(benchmark::State &state)
{
	char line[LINE_LENGTH + 1];
	list_init();
	random_seed(0);
	for (auto _ : state) {
		list_line(line);
		benchmark::DoNotOptimize(line);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(line);
