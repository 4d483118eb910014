// Cost of highlighting a search query in the display names of a directory,
// as the contact and history lists do at each keystroke: 50,000 names,
// Latin and Cyrillic, 5 to 40 characters, split for a two-letter query.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <random>

#include "app/ui/components/safe_string_with_query.h"

namespace {

constexpr int directorySize = 50000;

// Names of words made from syllables, half Latin, half Cyrillic, with a
// capital at the start of each word.
QStringList displayNames() {
    const QStringList latin = {"an", "iv", "ov", "pe", "tr", "ma", "ri", "na", "se", "rg", "ei", "ko", "va", "le", "x"};
    const QStringList cyrillic = {"ан", "ив", "ов", "пе", "тр", "ма", "ри", "на",
                                  "се", "рг", "ей", "ко", "ва", "ле", "ш"};
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> length(5, 40);
    std::uniform_int_distribution<int> syllable(0, static_cast<int>(latin.size()) - 1);
    std::uniform_int_distribution<int> wordEnd(0, 5);
    QStringList names;
    for (int n = 0; n < directorySize; ++n) {
        const QStringList& alphabet = n % 2 == 0 ? latin : cyrillic;
        const int wanted = length(random);
        QString name;
        bool wordStart = true;
        while (name.size() < wanted) {
            QString piece = alphabet[syllable(random)];
            if (wordStart) piece[0] = piece[0].toUpper();
            name += piece;
            wordStart = name.size() < wanted - 2 && wordEnd(random) == 0;
            if (wordStart) name += QLatin1Char(' ');
        }
        names << name.left(wanted);
    }
    return names;
}

void highlightAQueryInEveryName(benchmark::State& run, const char* query) {
    const QStringList names = displayNames();
    const QString typed = QString::fromUtf8(query);
    long long matches = 0;
    for (auto _ : run) {
        for (const QString& name : names) {
            for (const auto& segment : components::highlightSegments(name, typed)) matches += segment.match;
        }
    }
    benchmark::DoNotOptimize(matches);
    run.SetItemsProcessed(run.iterations() * directorySize);
}
BENCHMARK_CAPTURE(highlightAQueryInEveryName, latin, "an")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(highlightAQueryInEveryName, cyrillic, "ОВ")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
