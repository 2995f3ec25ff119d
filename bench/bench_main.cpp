// The one entry of the benchmark executable; every bench/*.cpp registers its
// own benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
