// new/delete pairs through the program's guarded allocator against plain
// malloc/free, from 16 bytes to 512 KB, on one thread and on eight.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/memory.h"

namespace {

void NewDelete(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    char* p = new char[size];
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
    delete[] p;
  }
  state.SetItemsProcessed(state.iterations());
}

void MallocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

// malloc plus the zero fill, for seeing what the guards and the release fill add.
void CallocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::calloc(1, size);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b) { b->RangeMultiplier(8)->Range(16, 512 * 1024); }

}  // namespace

BENCHMARK(NewDelete)->Apply(Sizes);
BENCHMARK(MallocFree)->Apply(Sizes);
BENCHMARK(CallocFree)->Apply(Sizes);
BENCHMARK(NewDelete)->Apply(Sizes)->Threads(8);
BENCHMARK(MallocFree)->Apply(Sizes)->Threads(8);
BENCHMARK(CallocFree)->Apply(Sizes)->Threads(8);

BENCHMARK_MAIN();
