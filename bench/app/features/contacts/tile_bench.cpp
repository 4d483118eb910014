// The contact tile as a list row: creating 1,000 closed tiles of domain
// users (PIN, two numbers) in a column and laying them out, and the heap
// each tile holds (counter heap_per_tile_kib, from mallinfo2).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/state/contact_presence.h"
#include "tests/support/screen_fixture.h"

namespace {

constexpr int tileCount = 1000;

std::vector<corvala::Contact> colleagues() {
    std::vector<corvala::Contact> contacts;
    for (int n = 0; n < tileCount; ++n) {
        contacts.push_back({.id = n,
                            .contactType = corvala::ContactType::domainUsers,
                            .displayName = "User " + std::to_string(n),
                            .name = "user" + std::to_string(n),
                            .pin = 1000 + n,
                            .domainName = "example.test",
                            .isOperator = n % 2 == 0,
                            .numbers = {{.number = "+1555" + std::to_string(n), .numberType = nimbo::NumberType::mobile},
                                        {.number = std::to_string(7000 + n), .numberType = nimbo::NumberType::office}}});
    }
    return contacts;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

void BM_CreateAndLayOut1000Tiles(benchmark::State& run) {
    // The signed-in window of main() has the log.
    test_support::ScreenFixture screen;
    const auto contacts = colleagues();
    double heapPerTile = 0;
    for (auto _ : run) {
        const std::size_t before = heapInUse();
        auto page = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(page.get());
        for (const auto& contact : contacts) column->addWidget(new corvala::ContactTile(screen.scope(), contact));
        page->resize(700, 600);
        column->activate();
        run.PauseTiming();
        heapPerTile = static_cast<double>(heapInUse() - before) / tileCount / 1024.0;
        page.reset();
        run.ResumeTiming();
    }
    run.counters["heap_per_tile_kib"] = heapPerTile;
}
BENCHMARK(BM_CreateAndLayOut1000Tiles)->Unit(benchmark::kMillisecond);

}  // namespace
