/*
 * Builds the index of a list of acts and scores single tokens against it. The build turns the
 * labels of all versions into terms, folds the latest label of each act and notes which acts hold
 * each 3-byte piece of it. Scoring collects prefix matches from the sorted terms and from the
 * codes in a ScoreMap, then scales them by rarity. Positions in the act list link terms, codes,
 * trigrams and scores, so an index fits only the list it was built from, in the same order.
 */
#include "ccam/search/search_index.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "ccam/search/fold_text.h"

namespace ccam {
namespace {

bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Two to four letters alone, or four letters then one to three digits: the
// beginning of an act code as typed.
bool is_code_prefix(std::string_view token) {
  if (token.size() < 2 || token.size() > 7) return false;
  std::size_t letters = 0;
  while (letters < token.size() && is_lower_letter(token[letters])) ++letters;
  if (letters == token.size()) return letters <= 4;
  if (letters != 4) return false;
  return std::all_of(token.begin() + 4, token.end(), is_digit);
}

void add_posting(std::vector<std::uint32_t>& postings, std::uint32_t act) {
  // Acts are added in ascending order, so a repeat can only be the last.
  if (postings.empty() || postings.back() != act) postings.push_back(act);
}

}  // namespace

// A score of 0.0 marks an act as absent, so the first raise also lists it in acts_. Raising by
// 0.7, 1.0 and 0.5 leaves 1.0 and one entry. A zero score would leave the mark in place and list
// the act again next time.
void ScoreMap::raise(std::uint32_t act, double score) {
  double& current = scores_[act];
  if (current == 0.0) {
    acts_.push_back(act);
    current = score;
  } else if (score > current) {
    current = score;
  }
}

void ScoreMap::set(std::uint32_t act, double score) {
  if (scores_[act] == 0.0) acts_.push_back(act);
  scores_[act] = score;
}

void ScoreMap::scale(double factor) {
  // Only listed acts are touched. A positive factor keeps them distinct from the absent ones.
  for (std::uint32_t act : acts_) scores_[act] *= factor;
}

SearchIndex build_search_index(const std::vector<Act>& acts) {
  SearchIndex index;
  index.acts.reserve(acts.size());
  std::unordered_map<std::string, std::size_t> term_of;
  // Returns the term for a text, creating it on first sight. The map copies the key, so text is
  // still whole when it is moved into the new term. The reference holds only until the next new
  // term, which may move the vector's storage.
  auto term = [&](std::string&& text) -> IndexTerm& {
    auto [it, inserted] = term_of.try_emplace(text, index.terms.size());
    if (inserted) index.terms.push_back(IndexTerm{std::move(text), {}, {}});
    return index.terms[it->second];
  };
  for (std::size_t p = 0; p < acts.size(); ++p) {
    const Act& act = acts[p];
    if (act.versions.empty()) {
      std::fprintf(stderr, "every act of a nomenclature has a version\n");
      std::abort();
    }
    const auto position = static_cast<std::uint32_t>(p);
    // Older versions count too, so an act can be found by a word its latest label has dropped. The
    // substring pass sees only the latest label.
    for (const ActVersion& version : act.versions) {
      for (std::string& token : tokenize(*version.label)) {
        add_posting(term(std::move(token)).label_postings, position);
      }
      for (std::string& token : tokenize(*version.short_label)) {
        add_posting(term(std::move(token)).short_label_postings, position);
      }
    }
    std::string code(act.code.text());
    for (char& c : code)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    // back() is the latest version only if the versions are sorted by start date, as the
    // nomenclature build leaves them.
    index.acts.push_back(IndexedAct{std::move(code), fold_text(*act.versions.back().label)});
  }
  for (std::size_t p = 0; p < index.acts.size(); ++p) {
    const std::string& label = index.acts[p].label;
    // Written as a sum because size() - 3 would wrap around for labels shorter than 3 bytes.
    // "abcd" gives "abc" and "bcd".
    for (std::size_t i = 0; i + 3 <= label.size(); ++i) {
      add_posting(index.label_trigrams[trigram_key(label.data() + i)],
                  static_cast<std::uint32_t>(p));
    }
  }
  // Must follow the loop over the acts: sorting moves the terms, and the positions held in term_of
  // no longer fit.
  std::sort(index.terms.begin(), index.terms.end(),
            [](const IndexTerm& a, const IndexTerm& b) { return a.text < b.text; });
  return index;
}

std::optional<std::vector<std::uint32_t>> SearchIndex::substring_candidates(
    const std::vector<std::string>& texts) const {
  // Stands for a piece that no label holds. Being empty, it becomes the shortest list and yields
  // no candidates, unlike the nullopt below, which makes the caller scan all acts.
  static const std::vector<std::uint32_t> kNone;
  const std::vector<std::uint32_t>* shortest = nullptr;
  for (const std::string& text : texts) {
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
      const auto it = label_trigrams.find(trigram_key(text.data() + i));
      const std::vector<std::uint32_t>* list = it == label_trigrams.end() ? &kNone : &it->second;
      if (shortest == nullptr || list->size() < shortest->size()) shortest = list;
    }
  }
  if (shortest == nullptr) return std::nullopt;
  return *shortest;
}

void add_term_matches(const std::vector<IndexTerm>& terms, std::string_view text, double weight,
                      ScoreMap& scores) {
  // In byte order the terms that begin with text follow one another, starting at the first term
  // not less than it, so the loop can stop at the first mismatch.
  auto it = std::lower_bound(terms.begin(), terms.end(), text,
                             [](const IndexTerm& t, std::string_view x) { return t.text < x; });
  for (; it != terms.end() && std::string_view(it->text).starts_with(text); ++it) {
    const bool exact = it->text.size() == text.size();
    const double label_score = weight * (exact ? 1.0 : 0.7);
    const double short_score = weight * (exact ? 0.5 : 0.35);
    // Since raise keeps the maximum, an act with the word in both its label and its short label
    // gets the label score, not the sum.
    for (std::uint32_t act : it->label_postings) scores.raise(act, label_score);
    for (std::uint32_t act : it->short_label_postings) scores.raise(act, short_score);
  }
}

ScoreMap score_token(const SearchIndex& index, std::string_view token) {
  ScoreMap scores(index.acts.size());
  // "fractures" is looked up as "fracture"; "os" and "vis" stay whole. The
  // length counts characters.
  std::string_view main = token;
  if (main.ends_with('s')) {
    const std::string_view shortened = main.substr(0, main.size() - 1);
    std::size_t characters = 0;
    // Counts the bytes that are not UTF-8 continuation bytes, which is one per character.
    for (char c : shortened) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (characters >= 3) main = shortened;
  }
  add_term_matches(index.terms, main, 1.0, scores);

  // The first five characters, at half weight.
  std::size_t cut = 0;
  std::size_t characters = 0;
  while (cut < token.size() && characters < 5) {
    ++cut;
    while (cut < token.size() && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) ++cut;
    ++characters;
  }
  // A token of five characters or fewer is its own beginning and is not looked up again. For
  // "fracture" the beginning "fract" gives a longer label term 0.5 × 0.7 = 0.35, which cannot
  // lower a better score from above.
  if (cut < token.size()) add_term_matches(index.terms, token.substr(0, cut), 0.5, scores);

  if (is_code_prefix(token)) {
    // Codes are sorted, so the acts whose code begins with the token form
    // one run.
    auto first =
        std::lower_bound(index.acts.begin(), index.acts.end(), token,
                         [](const IndexedAct& a, std::string_view t) { return a.code < t; });
    for (auto it = first; it != index.acts.end() && it->code.starts_with(token); ++it) {
      scores.raise(static_cast<std::uint32_t>(it - index.acts.begin()), 1.0);
    }
  }

  const double n = static_cast<double>(index.acts.size());
  const double df = static_cast<double>(scores.size());
  // With 1000 acts, a token matching 9 is scaled by ln(101), about 4.6, and one matching 999 by
  // ln(2), about 0.7. The 1.0 added after the division keeps the factor above zero whenever there
  // are acts, as scale requires.
  scores.scale(std::log(n / (df + 1.0) + 1.0));
  return scores;
}

}  // namespace ccam
