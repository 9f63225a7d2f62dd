/*
 * Answers a typed query by scoring each token against the index and intersecting the scores, so
 * that an act must match all the tokens to stay. When that gives fewer hits than the limit, a
 * substring pass over the folded labels tops the list up. Hits carry act positions, which are the
 * same in the nomenclature's act list and in the index, so both arrays are read with one number.
 * The hits are ranked last and turned into pointers into the nomenclature.
 */
#include "ccam/search/act_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ccam/search/fold_text.h"
#include "ccam/search/search_index.h"
#include "ccam/search/synonyms.h"

namespace ccam {
namespace {

struct SearchHit {
  std::uint32_t act;
  double score;
  std::size_t label_length;
  ActCode code;
  bool exact_code;
  bool from_index;
};

// A strict ordering, as the sort requires: each criterion decides only when all earlier ones tie,
// and the code settles what remains, so the order of distinct codes does not depend on how the
// hits were collected.
bool ranks_before(const SearchHit& a, const SearchHit& b) {
  if (a.exact_code != b.exact_code) return a.exact_code;
  if (a.from_index != b.from_index) return a.from_index;
  if (a.score != b.score) return a.score > b.score;
  if (a.label_length != b.label_length) return a.label_length < b.label_length;
  return a.code < b.code;
}

// The token's own scores, raised by its synonyms: an alternative of several
// words scores the acts matching every word with the smallest word score.
ScoreMap score_with_synonyms(const SearchIndex& index, const std::string& token) {
  ScoreMap scores = score_token(index, token);
  for (const SynonymAlternative& alternative : synonyms_of(token)) {
    // front() below needs at least one word.
    if (alternative.empty()) continue;
    ScoreMap combined = score_token(index, alternative.front());
    for (std::size_t w = 1; w < alternative.size(); ++w) {
      combined.intersect(score_token(index, alternative[w]),
                         [](double a, double b) { return std::min(a, b); });
    }
    // An alternative whose weakest word scores 2.0 offers 1.8. Since raise keeps the larger score,
    // a synonym never lowers what the token earned itself.
    for (std::uint32_t act : combined.acts()) scores.raise(act, 0.9 * combined.get(act));
  }
  return scores;
}

const ActVersion& latest_version(const Act& act) {
  if (act.versions.empty()) {
    std::fprintf(stderr, "every act of a nomenclature has a version\n");
    std::abort();
  }
  return act.versions.back();
}

}  // namespace

const SearchIndex& search_index_of(const Nomenclature& nomenclature) {
  return nomenclature.search_index().get_or_build([&] {
    return std::shared_ptr<const SearchIndex>(
        std::make_shared<SearchIndex>(build_search_index(nomenclature.acts())));
  });
}

std::vector<SearchResult> search(const Nomenclature& nomenclature, std::string_view text,
                                 std::size_t limit, std::optional<Date> date) {
  const SearchIndex& index = search_index_of(nomenclature);
  const std::vector<std::string> tokens = tokenize(text);
  // Past this point there is at least one token, so the loop below fills total, which is then
  // dereferenced without a check.
  if (limit == 0 || tokens.empty()) return {};

  // The whole text is parsed, not one token. A match adds no hit by itself; it only moves an act
  // found below to the front.
  const auto query_code = parse_act_code(text);
  const std::vector<Act>& acts = nomenclature.acts();
  auto in_force = [&](std::uint32_t act) {
    return !date || acts[act].version_at(*date) != nullptr;
  };
  auto exact = [&](std::uint32_t act) { return query_code && *query_code == acts[act].code; };

  std::optional<ScoreMap> total;
  for (const std::string& token : tokens) {
    ScoreMap scores = score_with_synonyms(index, token);
    if (!total) {
      total.emplace(std::move(scores));
    } else {
      total->intersect(scores, [](double a, double b) { return a + b; });
    }
  }

  std::vector<SearchHit> hits;
  // Keeps the substring pass from listing an act a second time.
  std::vector<bool> is_hit(acts.size(), false);
  for (std::uint32_t act : total->acts()) {
    if (!in_force(act)) continue;
    hits.push_back(SearchHit{act, total->get(act), index.acts[act].label.size(), acts[act].code,
                             exact(act), true});
    is_hit[act] = true;
  }

  if (hits.size() < limit) {
    // Only acts holding every 3-byte piece of the tokens can contain them;
    // each candidate is then checked in full, so the hits are exactly those
    // of a scan over every label.
    auto substring_pass = [&](std::uint32_t act) {
      if (is_hit[act]) return;
      const std::string& label = index.acts[act].label;
      const bool all = std::all_of(tokens.begin(), tokens.end(), [&](const std::string& t) {
        return label.find(t) != std::string::npos;
      });
      if (!all || !in_force(act)) return;
      // With a score of 0.0 for all of them, substring hits are ordered among themselves by label
      // length and code, after any exact code.
      hits.push_back(SearchHit{act, 0.0, label.size(), acts[act].code, exact(act), false});
    };
    const auto candidates = index.substring_candidates(tokens);
    if (candidates) {
      for (std::uint32_t act : *candidates) substring_pass(act);
    } else {
      for (std::uint32_t act = 0; act < index.acts.size(); ++act) substring_pass(act);
    }
  }

  const std::size_t kept = std::min(limit, hits.size());
  // Only the first kept places need to be in order; the rest is never read.
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end(),
                    ranks_before);
  std::vector<SearchResult> results;
  results.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    const Act& act = acts[hits[i].act];
    // version_at is not null here, because in_force has already dropped the acts without a version
    // at the date.
    const ActVersion* version = date ? act.version_at(*date) : &latest_version(act);
    results.push_back(SearchResult{&act, version});
  }
  return results;
}

}  // namespace ccam
