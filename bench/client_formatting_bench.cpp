// Workloads:
//   BM_MatchesSearch  matchesSearch of the two-word query "osteo genou" on
//                     10,000 French lines of 80 characters (one pass folds
//                     every line and the query, as a filtering list does);
//   BM_LowerContains  the naive baseline on the same lines: toLower and
//                     contains of each word, without accent folding.
// The goal is under 5 ms a pass for BM_MatchesSearch.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <random>

#include "client/foundation/formatting/search_folding.h"

namespace {

constexpr int kLines = 10000;
constexpr int kLineLength = 80;

const QStringList& lines() {
  static const QStringList kAll = [] {
    const QStringList words{
        QStringLiteral("Ostéotomie"),   QStringLiteral("tibiale"),  QStringLiteral("genou"),
        QStringLiteral("Œdème"),        QStringLiteral("hanche"),   QStringLiteral("prothèse"),
        QStringLiteral("arthroscopie"), QStringLiteral("ménisque"), QStringLiteral("DUPONT"),
        QStringLiteral("Zoé"),          QStringLiteral("ligament"), QStringLiteral("croisé"),
        QStringLiteral("épaule"),       QStringLiteral("coiffe"),   QStringLiteral("révision")};
    std::mt19937 random(7);
    std::uniform_int_distribution<qsizetype> pick(0, words.size() - 1);
    QStringList out;
    for (int i = 0; i < kLines; ++i) {
      QString line;
      while (line.size() < kLineLength) line += words[pick(random)] + u' ';
      out << line.left(kLineLength);
    }
    return out;
  }();
  return kAll;
}

void BM_MatchesSearch(benchmark::State& state) {
  const QStringList& all = lines();
  const QString query = QStringLiteral("osteo genou");
  for (auto _ : state) {
    int matches = 0;
    for (const QString& line : all) matches += tavrel::formatting::matchesSearch(line, query);
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(BM_MatchesSearch)->Unit(benchmark::kMillisecond);

void BM_LowerContains(benchmark::State& state) {
  const QStringList& all = lines();
  const QStringList words{QStringLiteral("osteo"), QStringLiteral("genou")};
  for (auto _ : state) {
    int matches = 0;
    for (const QString& line : all) {
      const QString lower = line.toLower();
      matches += lower.contains(words[0]) && lower.contains(words[1]);
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(BM_LowerContains)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
