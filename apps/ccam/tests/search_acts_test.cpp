#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ccam/search/act_search.h"
#include "ccam/search/fold_text.h"
#include "ccam/search/search_index.h"
#include "ccam/storage/builtin_snapshot.h"
#include "rules_fixture.h"

namespace ccam {
namespace {

using namespace fixture;

VersionSpec labelled(std::string label, Date start = d(2020, 1, 1),
                     std::optional<Date> end = std::nullopt) {
  VersionSpec v;
  v.label = std::move(label);
  v.start = start;
  v.end = end;
  return v;
}

// Labels chosen so that each ranking rule decides somewhere: equal scores
// with different label lengths, equal lengths with different codes, a
// shortened plural, a synonym that outranks the token's own match, a word
// only in an older version, an act no longer in force, and a word found
// only inside a longer word.
Nomenclature search_fixture() {
  NomenclatureFixture f;
  f.act("AAFA001", {labelled("Arthroscopie de l'épaule")})
      .act("AAFA002", {labelled("Arthroscopie du genou")})
      .act("AAFA003", {labelled("ARTHROSCOPIE DU COUDE")})
      .act("BBBB001", {labelled("Prothèse totale du genou")})
      .act("BBBB002", {labelled("Prothèse totale coxofémorale")})
      .act("BBBB003", {labelled("Prothèse de hanche partielle")})
      .act("CCCC001", {labelled("Ostéosynthèse de fracture du fémur")})
      .act("CCCC002", {labelled("Réduction de fractures multiples")})
      .act("DDDD001", {labelled("Cholécystectomie", d(2020, 1, 1), d(2023, 1, 1)),
                       labelled("Ablation de la vésicule biliaire", d(2023, 1, 1))})
      .act("EEEE001", {labelled("Arthroscopie de la hanche", d(2020, 1, 1), d(2022, 1, 1))})
      .act("LMMA006", {labelled("Cure d’éventration")})
      .act("LMMA007", {labelled("Cure de hernie")})
      .act("XXXX001", {labelled("Microarthroscopie")});
  return f.build();
}

std::vector<std::string> codes(const std::vector<SearchResult>& results) {
  std::vector<std::string> out;
  for (const SearchResult& r : results) out.emplace_back(r.act->code.text());
  return out;
}

using Codes = std::vector<std::string>;

TEST(Search, RanksAFixtureNomenclature) {
  const Nomenclature n = search_fixture();
  const std::optional<Date> day = d(2024, 6, 1);
  struct Case {
    const char* name;
    std::string query;
    std::size_t limit;
    std::optional<Date> date;
    Codes expected;
  };
  const std::vector<Case> cases = {
      {"ties by label length then code, substring hits last",
       "arthroscopie",
       10,
       day,
       {"AAFA002", "AAFA003", "AAFA001", "XXXX001"}},
      {"accents and case do not matter",
       "ARTHROSCOPIE",
       10,
       day,
       {"AAFA002", "AAFA003", "AAFA001", "XXXX001"}},
      {"curly apostrophe and stopword",
       "l\u2019arthroscopie",
       10,
       day,
       {"AAFA002", "AAFA003", "AAFA001", "XXXX001"}},
      {"no substring pass once the limit is reached",
       "arthroscopie",
       3,
       day,
       {"AAFA002", "AAFA003", "AAFA001"}},
      {"without a date every act can come back",
       "arthroscopie",
       10,
       std::nullopt,
       {"AAFA002", "AAFA003", "AAFA001", "EEEE001", "XXXX001"}},
      {"several words must all match", "arthroscopie genou", 10, day, {"AAFA002"}},
      {"accented query", "prothèse", 10, day, {"BBBB001", "BBBB002", "BBBB003"}},
      {"plural looked up as its singular first", "fractures", 10, day, {"CCCC001", "CCCC002"}},
      {"synonym reaches an act without the word, below the exact match",
       "hanche",
       10,
       day,
       {"BBBB003", "BBBB002"}},
      {"abbreviation needs both of its words", "PTG", 10, day, {"BBBB001"}},
      {"word of an older version", "cholécystectomie", 10, day, {"DDDD001"}},
      {"code typed in lower case with spaces", "  lmma006 ", 10, day, {"LMMA006"}},
      {"code prefix scores every code it begins", "lmma", 10, day, {"LMMA007", "LMMA006"}},
      {"ligature-free apostrophe inside a label", "eventration", 10, day, {"LMMA006"}},
      {"substring inside a longer word only", "roarthro", 10, day, {"XXXX001"}},
      {"nothing matches", "zzzzzz", 10, day, {}},
      {"empty query", "", 10, day, {}},
      {"spaces only", "   ", 10, day, {}},
      {"punctuation only", "-/.", 10, day, {}},
      {"limit zero", "arthroscopie", 0, day, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codes(search(n, c.query, c.limit, c.date)), c.expected) << c.name;
  }
}

TEST(Search, ReturnsTheVersionInForceOrTheLatest) {
  const Nomenclature n = search_fixture();
  const auto dated = search(n, "cholecystectomie", 5, d(2024, 1, 1));
  ASSERT_EQ(dated.size(), 1u);
  EXPECT_EQ(*dated[0].version->label, "Ablation de la vésicule biliaire");
  const auto older = search(n, "vesicule", 5, d(2021, 1, 1));
  ASSERT_EQ(older.size(), 1u) << "the synonym reaches the older label";
  EXPECT_EQ(*older[0].version->label, "Cholécystectomie");
  const auto latest = search(n, "hanche", 5, std::nullopt);
  ASSERT_EQ(codes(latest), (Codes{"EEEE001", "BBBB003", "BBBB002"}));
  EXPECT_EQ(*latest[0].version->label, "Arthroscopie de la hanche");
}

TEST(Search, OnlyStopwordsAreStillSearched) {
  const Nomenclature n = search_fixture();
  const auto results = search(n, "de la", 10, d(2024, 6, 1));
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0].act->code.text(), "DDDD001");
}

TEST(Search, RepeatedWordDoublesScoresAndKeepsTheOrder) {
  const Nomenclature n = search_fixture();
  EXPECT_EQ(codes(search(n, "genou genou", 10, d(2024, 6, 1))),
            codes(search(n, "genou", 10, d(2024, 6, 1))));
  const SearchIndex& index = search_index_of(n);
  const ScoreMap once = score_token(index, "genou");
  ASSERT_EQ(once.size(), 2u);
}

TEST(ScoreToken, AppliesWeightsAndTheRarityFactor) {
  // 1000 acts, 9 of which hold a term that the token only begins.
  NomenclatureFixture f;
  for (int i = 0; i < 1000; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "QQQQ%03d", i);
    f.act(code, {labelled(i < 9 ? "Tendinopathie" : "Autre acte")});
  }
  const Nomenclature n = f.build();
  const SearchIndex& index = search_index_of(n);
  const ScoreMap scores = score_token(index, "tendino");
  ASSERT_EQ(scores.size(), 9u);
  EXPECT_NEAR(scores.get(0), 0.7 * std::log(101.0), 1e-12);
  EXPECT_NEAR(scores.get(0), 3.23058, 1e-5);
  EXPECT_FALSE(scores.contains(9));
}

TEST(ScoreToken, ShortLabelsWeighLessThanLabels) {
  NomenclatureFixture f;
  VersionSpec a = labelled("Genou");
  VersionSpec b = labelled("Autre");
  b.short_label = "genou";
  VersionSpec c = labelled("Genouillere");
  f.act("AAAA001", {a}).act("AAAA002", {b}).act("AAAA003", {c}).act("AAAA004", {labelled("x")});
  const Nomenclature n = f.build();
  const ScoreMap scores = score_token(search_index_of(n), "genou");
  const double factor = std::log(4.0 / 4.0 + 1.0);
  EXPECT_DOUBLE_EQ(scores.get(0), 1.0 * factor);
  EXPECT_DOUBLE_EQ(scores.get(1), 0.5 * factor);
  EXPECT_DOUBLE_EQ(scores.get(2), 0.7 * factor);
  EXPECT_FALSE(scores.contains(3));
}

TEST(BuildSearchIndex, TermsSortedPostingsAscendingWithoutRepeats) {
  const Nomenclature n = search_fixture();
  const SearchIndex& index = search_index_of(n);
  ASSERT_EQ(index.acts.size(), n.acts().size());
  EXPECT_EQ(index.acts[10].code, "lmma006");
  EXPECT_EQ(index.acts[10].label, "cure d'eventration");
  EXPECT_EQ(index.acts[8].label, "ablation de la vesicule biliaire") << "latest version";
  for (std::size_t i = 1; i < index.terms.size(); ++i) {
    EXPECT_LT(index.terms[i - 1].text, index.terms[i].text);
  }
  for (const IndexTerm& term : index.terms) {
    for (std::size_t i = 1; i < term.label_postings.size(); ++i) {
      EXPECT_LT(term.label_postings[i - 1], term.label_postings[i]) << term.text;
    }
  }
}

TEST(SubstringCandidates, HoldEveryActThatContainsTheTexts) {
  const Nomenclature n = search_fixture();
  const SearchIndex& index = search_index_of(n);
  EXPECT_FALSE(index.substring_candidates({"os", "e"}).has_value()) << "too short to bound";
  EXPECT_TRUE(index.substring_candidates({"qqqq"})->empty());
  const std::vector<std::vector<std::string>> queries = {
      {"arthro"}, {"ure"}, {"de", "ose"}, {"eventration"}, {"thro", "cop", "u"}, {"ee"}};
  for (const auto& texts : queries) {
    const auto candidates = index.substring_candidates(texts);
    for (std::uint32_t act = 0; act < index.acts.size(); ++act) {
      const bool contains = std::all_of(texts.begin(), texts.end(), [&](const std::string& t) {
        return index.acts[act].label.find(t) != std::string::npos;
      });
      const bool candidate =
          !candidates || std::binary_search(candidates->begin(), candidates->end(), act);
      if (contains) {
        EXPECT_TRUE(candidate) << texts[0] << " act " << act;
      }
    }
  }
}

TEST(Search, ShippedNomenclatureFindsCodesAndWords) {
  auto loaded = load_builtin_nomenclature();
  ASSERT_TRUE(loaded.has_value());
  if (loaded->acts().empty()) GTEST_SKIP() << "built without the CCAM tables";
  const Date day = d(2026, 1, 1);
  const auto by_code = search(*loaded, " nffc004 ", 50, day);
  ASSERT_FALSE(by_code.empty());
  EXPECT_EQ(by_code[0].act->code.text(), "NFFC004");
  EXPECT_EQ(by_code[0].version, by_code[0].act->version_at(day));
  const auto prefix = search(*loaded, "LMMA", 500, day);
  ASSERT_FALSE(prefix.empty());
  for (const SearchResult& r : prefix) EXPECT_TRUE(r.act->code.text().starts_with("LMMA"));
  const auto words = search(*loaded, "Prothèse totale de hanche", 20, day);
  ASSERT_FALSE(words.empty());
  for (const SearchResult& r : words) {
    ASSERT_NE(r.version, nullptr);
    const std::string label = fold_text(*r.version->label);
    EXPECT_NE(label.find("prothese"), std::string::npos) << label;
  }
}

TEST(Search, SixteenFirstSearchesShareOneIndex) {
  const Nomenclature n = search_fixture();
  EXPECT_FALSE(n.search_index().built());
  std::vector<std::thread> threads;
  std::vector<Codes> results(16);
  std::vector<const SearchIndex*> indexes(16);
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      results[t] = codes(search(n, "prothese", 10, d(2024, 6, 1)));
      indexes[t] = &search_index_of(n);
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < 16; ++t) {
    EXPECT_EQ(results[t], (Codes{"BBBB001", "BBBB002", "BBBB003"}));
    EXPECT_EQ(indexes[t], indexes[0]);
  }
}

}  // namespace
}  // namespace ccam
