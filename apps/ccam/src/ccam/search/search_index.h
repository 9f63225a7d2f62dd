// The act search index and its scoring of one token.
//
// Terms are the distinct tokens of every version's label and short label,
// sorted by bytes, each with the ascending positions of the acts that use
// it in a label or in a short label. Acts are identified by their position
// in the nomenclature's act list. A token scores the acts of the terms it
// begins (exact terms weigh more, labels more than short labels), of the
// terms its first five characters begin (half weight), and of the codes it
// begins; the scores are then scaled by the token's rarity.
//
// Thread rules: an index is immutable once built and read by any number of
// threads; a ScoreMap belongs to one search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ccam/domain/nomenclature.h"

namespace ccam {

struct IndexTerm {
  std::string text;
  // Ascending, without repeats.
  std::vector<std::uint32_t> label_postings;
  std::vector<std::uint32_t> short_label_postings;
};

struct IndexedAct {
  // The 7 characters, letters in lower case.
  std::string code;
  // fold_text of the label of the act's latest version.
  std::string label;
};

class SearchIndex {
 public:
  // Sorted by text in byte order, one per distinct token.
  std::vector<IndexTerm> terms;
  // One per act, in the nomenclature's act order.
  std::vector<IndexedAct> acts;
  // For each 3-byte sequence of the acts' folded labels (`IndexedAct::label`),
  // the ascending positions of the acts whose label holds it. A label that
  // contains a text of 3 bytes or more holds every 3-byte piece of it, so
  // the shortest of these lists bounds the substring search exactly.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> label_trigrams;

  // The acts that may contain every text of `texts` as a substring (a
  // superset, ascending), or none when no text is 3 bytes long or more (then
  // every act may).
  std::optional<std::vector<std::uint32_t>> substring_candidates(
      const std::vector<std::string>& texts) const;
};

// The key of the 3 bytes at `p`.
inline std::uint32_t trigram_key(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2]));
}

// Act position to score; an absent act counts as 0. Every score it holds is
// positive. Sized for an index's act count; iteration follows insertion.
class ScoreMap {
 public:
  explicit ScoreMap(std::size_t act_count) : scores_(act_count, 0.0) {}

  // The score becomes the larger of the current one and `score`.
  // REQUIRES: act < act count, score > 0.
  void raise(std::uint32_t act, double score);
  // Replaces the score of an act. REQUIRES: as for raise.
  void set(std::uint32_t act, double score);
  double get(std::uint32_t act) const { return scores_[act]; }
  bool contains(std::uint32_t act) const { return scores_[act] > 0.0; }
  // The acts present, in insertion order.
  const std::vector<std::uint32_t>& acts() const { return acts_; }
  std::size_t size() const { return acts_.size(); }
  // Multiplies every score by `factor`. REQUIRES: factor > 0.
  void scale(double factor);
  // Keeps only the acts also in `other`, each with `combine` of the two
  // scores.
  template <class Combine>
  void intersect(const ScoreMap& other, Combine combine);

 private:
  std::vector<double> scores_;
  std::vector<std::uint32_t> acts_;
};

template <class Combine>
void ScoreMap::intersect(const ScoreMap& other, Combine combine) {
  std::size_t kept = 0;
  for (std::uint32_t act : acts_) {
    if (other.contains(act)) {
      scores_[act] = combine(scores_[act], other.get(act));
      acts_[kept++] = act;
    } else {
      scores_[act] = 0.0;
    }
  }
  acts_.resize(kept);
}

// The index of the acts of a nomenclature (in its act order).
// REQUIRES: every act has at least one version (else the process stops as
// on a broken internal invariant).
SearchIndex build_search_index(const std::vector<Act>& acts);

// Raises `scores` from the terms that begin with `text`: weight × 1.0
// (exact term) or × 0.7 (longer term) for label postings, × 0.5 or × 0.35
// for short-label postings.
void add_term_matches(const std::vector<IndexTerm>& terms, std::string_view text, double weight,
                      ScoreMap& scores);

// The scores of one token, rarity factor applied.
ScoreMap score_token(const SearchIndex& index, std::string_view token);

}  // namespace ccam
