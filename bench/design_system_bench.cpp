// Workloads of the design system's search select, per keystroke:
//   match/5000      the matches of a query over 5,000 options (folded once
//                   when the options arrive), limit 8, with the create check;
//   fold_all/5000   the baseline of folding every option's text again on
//                   each keystroke, as a select without the index would.
// Options look like catalog entries: a code and a French label with accents.

#include <benchmark/benchmark.h>

#include <QString>

#include "client/design_system/selection/option_index.h"
#include "client/foundation/formatting/search_folding.h"

namespace {

using tavrel::design_system::OptionIndex;
using tavrel::design_system::SelectEntry;

QList<SelectEntry> makeOptions(int n) {
  static const char* kWords[] = {
      "Arthroscopie", "ménisque", "Prothèse",           "totale",   "genou",  "hanche",
      "Ostéotomie",   "tibiale",  "Électrocoagulation", "ligament", "croisé", "épaule",
      "réparation",   "coiffe"};
  QList<SelectEntry> out;
  for (int i = 0; i < n; ++i) {
    QString label = QString::fromUtf8(kWords[i % 14]) + u' ' +
                    QString::fromUtf8(kWords[(i / 14) % 14]) + u' ' + QString::number(i);
    out.append(
        {QString::number(i), label, QStringLiteral("NFKA%1").arg(i % 1000, 3, 10, QChar(u'0'))});
  }
  return out;
}

void BM_Match(benchmark::State& state) {
  OptionIndex index;
  index.setOptions(makeOptions(static_cast<int>(state.range(0))));
  // A query that few options satisfy, so that the whole list is walked.
  const QString query = QStringLiteral("epaule coiffe 49");
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.match(query, {}, false, 1, 8));
    benchmark::DoNotOptimize(index.exactLabel(query));
  }
  state.SetLabel(TAVREL_BUILD_FLAGS);
}
BENCHMARK(BM_Match)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FoldAll(benchmark::State& state) {
  const QList<SelectEntry> options = makeOptions(static_cast<int>(state.range(0)));
  const QString query = QStringLiteral("epaule coiffe 49");
  for (auto _ : state) {
    int found = 0;
    for (const SelectEntry& e : options) {
      found += tavrel::formatting::matchesSearch(e.code + u' ' + e.label, query) ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FoldAll)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
