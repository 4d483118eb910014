// Opening and compacting a large box, and the cost of one small write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/core/box_store/box_store.h"

namespace {

constexpr int entries = 100'000;

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvala-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A box file of 100 000 small entries kept aside as "seed.cbox". With
// obsolete set every frame appears twice, so half of them are obsolete (a
// box writing them would have compacted itself on the way).
void makeSeed(const std::filesystem::path& folder, bool obsolete) {
    {
        store::BoxStore store(folder);
        std::vector<std::pair<store::Key, store::Value>> batch;
        for (int i = 0; i < entries; ++i) batch.emplace_back(i, "entry " + std::to_string(i));
        store.openBox("seed").putAll(std::move(batch));
    }
    if (obsolete) {
        std::ifstream in(folder / "seed.cbox", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(folder / "seed.cbox", std::ios::binary | std::ios::app) << bytes;
    }
}

void openBox(benchmark::State& state) {
    Folder folder;
    makeSeed(folder.path(), false);
    store::BoxStore store(folder.path());
    for (auto _ : state) {
        store::Box& box = store.openBox("seed");
        benchmark::DoNotOptimize(box.length());
        store.closeBox("seed");
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(folder.path() / "seed.cbox"));
}
BENCHMARK(openBox)->Unit(benchmark::kMillisecond);

void compactBox(benchmark::State& state) {
    Folder folder;
    makeSeed(folder.path(), true);
    store::BoxStore store(folder.path());
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(folder.path() / "seed.cbox", folder.path() / "work.cbox",
                                   std::filesystem::copy_options::overwrite_existing);
        store::Box& box = store.openBox("work");
        state.ResumeTiming();
        box.compact();
        state.PauseTiming();
        store.closeBox("work");
        state.ResumeTiming();
    }
}
// Each run first copies and opens the file untimed; a fixed count keeps that
// set-up from running until the timed part adds up to the minimum time.
BENCHMARK(compactBox)->Unit(benchmark::kMillisecond)->Iterations(10);

void putSmallValue(benchmark::State& state) {
    Folder folder;
    store::BoxStore store(folder.path());
    store::Box& box = store.openBox("writes");
    int i = 0;
    for (auto _ : state) box.put(i++ % 1000, "a small value");
}
BENCHMARK(putSmallValue)->Unit(benchmark::kMicrosecond);

}  // namespace
