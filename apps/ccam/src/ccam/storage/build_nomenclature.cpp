/*
 * Converts the raw content of a snapshot into a Nomenclature, checking dates, codes, text
 * references and small enumerated numbers on the way. A Builder holds the texts as shared strings
 * and resolves references to them, while its static helpers turn raw numbers into domain types.
 * Each conversion returns a result that is tested before use, and the first refusal ends the whole
 * build, so no partly filled nomenclature comes out. The tables are gathered in one parts object,
 * which is handed over in the last step.
 */
#include "ccam/storage/build_nomenclature.h"

#include <algorithm>
#include <optional>

namespace ccam {
namespace {

// Every refusal of the build is the same error: the caller cannot and need
// not tell which check failed.
struct Refused {};

template <class T>
using Result = tavrel::Expected<T, Refused>;

// Converts to a Result of any value type, so one constant serves all the methods.
const tavrel::Unexpected<Refused> kRefused{Refused{}};

// Resolves text references and converts raw values. Its list of texts is filled by the constructor
// and only read afterwards, so references may be resolved in any order.
class Builder {
 public:
  // Takes the strings over without copying them. Labels with the same reference then share one
  // string, however many versions use it.
  explicit Builder(std::vector<std::string>&& texts) {
    shared_.reserve(texts.size());
    for (auto& t : texts) shared_.push_back(std::make_shared<const std::string>(std::move(t)));
  }

  // The reference is a position in the list of texts: with 3 texts, 0 to 2 are valid and 3 is
  // refused.
  Result<SharedText> text(std::uint32_t ref) const {
    if (ref >= shared_.size()) return kRefused;
    return shared_[ref];
  }

  static Result<Date> date(std::uint32_t number) {
    const auto d = date_from_number(number);
    if (!d) return kRefused;
    return *d;
  }

  // An absent number is valid and gives an empty date inside a successful result; a number that is
  // no date is refused. Callers test the outer result first and then take the optional inside it.
  static Result<std::optional<Date>> optional_date(const std::optional<std::uint32_t>& number) {
    if (!number) return std::optional<Date>{};
    const auto d = date_from_number(*number);
    if (!d) return kRefused;
    return std::optional<Date>{*d};
  }

  static Result<ModifierCode> modifier(char32_t c) {
    auto m = modifier_code(c);
    if (!m) return kRefused;
    return *m;
  }

  static Result<ActCode> act_code(const snapshot::RawActCode& raw) {
    auto code = ActCode::from_bytes(std::string_view(raw.data(), raw.size()));
    if (!code) return kRefused;
    return *code;
  }

  // V is the stored value type and has to be named by the caller; W is deduced from the raw list.
  // One bad date refuses the whole list.
  template <class V, class W>
  static Result<std::vector<DatedValue<V>>> convert_dated_list(
      const std::vector<snapshot::Dated<W>>& items) {
    std::vector<DatedValue<V>> out;
    out.reserve(items.size());
    for (const auto& item : items) {
      auto start = date(item.start);
      if (!start) return kRefused;
      auto end = optional_date(item.end);
      if (!end) return kRefused;
      out.push_back(DatedValue<V>{*start, *end, static_cast<V>(item.value)});
    }
    // Runs once on the complete list, after all dates have been checked.
    normalize_dated_list(out);
    return out;
  }

  // Works from the inside out: tariffs, then phases, then activities, and last the fields of the
  // version itself. A refusal at any depth discards what was built so far.
  Result<ActVersion> convert_act_version(snapshot::Version& v) const {
    std::vector<Activity> activities;
    activities.reserve(v.activities.size());
    for (auto& a : v.activities) {
      std::vector<Phase> phases;
      phases.reserve(a.phases.size());
      for (auto& p : a.phases) {
        auto code = phase_code(p.code);
        if (!code) return kRefused;
        std::vector<PhaseTariff> tariffs;
        // A group gives one amount to several grids, one per set bit. A mask of 5 (bits 0 and 2)
        // with amount 100 becomes two tariffs of 100, for grids 0 and 2.
        for (const auto& g : p.grouped) {
          for (unsigned bit = 0; bit < 64; ++bit) {
            if ((g.grids >> bit) & 1U) {
              tariffs.push_back(PhaseTariff{static_cast<std::uint16_t>(bit), g.amount});
            }
          }
        }
        // These entries name their grid directly. They are added after the grouped ones, which
        // decides who wins when a grid appears in both.
        for (const auto& o : p.other) tariffs.push_back(PhaseTariff{o.grid, o.amount});
        // The sort must be stable: among tariffs of one grid the earliest added stays first and is
        // the one kept below. Grid 3 with 100 in a group and 120 here keeps 100.
        std::stable_sort(
            tariffs.begin(), tariffs.end(),
            [](const PhaseTariff& x, const PhaseTariff& y) { return x.grid < y.grid; });
        // unique drops only neighbours that are equal, so it relies on the sort above.
        tariffs.erase(std::unique(tariffs.begin(), tariffs.end(),
                                  [](const PhaseTariff& x, const PhaseTariff& y) {
                                    return x.grid == y.grid;
                                  }),
                      tariffs.end());
        phases.push_back(Phase{*code, p.min_age, p.max_age, std::move(tariffs)});
      }
      std::vector<AssociatedAct> associated;
      associated.reserve(a.associated.size());
      for (const auto& s : a.associated) {
        auto act = act_code(s.act);
        if (!act) return kRefused;
        auto activity = activity_code(s.activity);
        if (!activity) return kRefused;
        associated.push_back(AssociatedAct{*act, *activity});
      }
      auto code = activity_code(a.code);
      if (!code) return kRefused;
      activities.push_back(Activity{*code, ModifierSet::from_bits(a.modifiers), std::move(phases),
                                    std::move(associated)});
    }
    auto start = date(v.start);
    if (!start) return kRefused;
    auto end = optional_date(v.end);
    if (!end) return kRefused;
    auto label = text(v.label);
    if (!label) return kRefused;
    auto short_label = text(v.short_label);
    if (!short_label) return kRefused;
    // Checked before the casts to enumerations below, which would accept any number.
    if (v.kind > 2 || v.sex > 2 || v.reimbursement < 1 || v.reimbursement > 3) return kRefused;
    // A raw sex of 0 passes the check and leaves this empty.
    std::optional<Sex> sex;
    if (v.sex == 1) sex = Sex::kMale;
    if (v.sex == 2) sex = Sex::kFemale;
    // The raw reimbursement runs from 1 to 3 and is shifted to 0 to 2 for its enumeration; the
    // kind is already counted from 0.
    return ActVersion{*start,
                      *end,
                      *label,
                      *short_label,
                      static_cast<ActKind>(v.kind),
                      v.chapter,
                      sex,
                      static_cast<Reimbursement>(v.reimbursement - 1),
                      v.prior_agreement,
                      std::move(activities)};
  }

  // Builds one label table. K has to be named by the caller, while Convert is deduced from the
  // function object, whose Raw type fixes the type of the list. The object returns an empty
  // optional to refuse a key.
  template <class K, class Convert>
  Result<std::map<K, SharedText>> labels(const snapshot::LabelList<typename Convert::Raw>& list,
                                         Convert convert) const {
    std::map<K, SharedText> out;
    for (const auto& [raw, ref] : list) {
      auto key = convert(raw);
      if (!key) return kRefused;
      auto t = text(ref);
      if (!t) return kRefused;
      // When two raw entries give the same key, the later label replaces the earlier one.
      out.insert_or_assign(*key, *t);
    }
    return out;
  }

 private:
  // The order is that of the snapshot's texts, since references are positions in it.
  std::vector<SharedText> shared_;
};

// Supplies the Raw type that the labels method reads to know its list type.
template <class R>
struct KeyConvert {
  using Raw = R;
};

// Accepts every number; the optional is there only to give it the same form as the converters that
// can refuse.
struct U16Key : KeyConvert<std::uint16_t> {
  std::optional<std::uint16_t> operator()(std::uint16_t k) const { return k; }
};
// Turns a refused code into an empty optional, the form that the labels method tests.
struct ActivityKey : KeyConvert<std::uint8_t> {
  std::optional<ActivityCode> operator()(std::uint8_t k) const {
    auto c = activity_code(k);
    if (!c) return std::nullopt;
    return *c;
  }
};
struct PhaseKey : KeyConvert<std::uint8_t> {
  std::optional<PhaseCode> operator()(std::uint8_t k) const {
    auto c = phase_code(k);
    if (!c) return std::nullopt;
    return *c;
  }
};
struct ModifierKey : KeyConvert<char32_t> {
  std::optional<ModifierCode> operator()(char32_t k) const {
    auto c = modifier_code(k);
    if (!c) return std::nullopt;
    return *c;
  }
};

// Consumes its argument: the texts and the chapter codes are moved out, so the content must not be
// used again after the call, whether it succeeds or not.
Result<Nomenclature> build(snapshot::Content& content) {
  const Builder b(std::move(content.texts));
  NomenclatureParts parts;
  parts.version = content.version;
  {
    auto d = Builder::date(content.version_date);
    if (!d) return kRefused;
    parts.version_date = *d;
    auto h = Builder::date(content.history_start);
    if (!h) return kRefused;
    parts.history_start = *h;
  }

  // Chapters wait in a list until the end, where they are sorted and entered in the map by id.
  std::vector<Chapter> chapters;
  chapters.reserve(content.chapters.size());
  for (auto& c : content.chapters) {
    auto label = b.text(c.label);
    if (!label) return kRefused;
    chapters.push_back(Chapter{c.id, c.parent, std::move(c.code), *label});
  }

  parts.acts.reserve(content.acts.size());
  for (auto& a : content.acts) {
    auto code = Builder::act_code(a.code);
    if (!code) return kRefused;
    std::vector<ActVersion> versions;
    versions.reserve(a.versions.size());
    for (auto& v : a.versions) {
      auto version = b.convert_act_version(v);
      if (!version) return kRefused;
      versions.push_back(std::move(*version));
    }
    // The search aborts the process on an act without versions, so such an act is refused here as
    // bad input.
    if (versions.empty()) return kRefused;
    // Puts the latest version last, where the search looks for it with back(). Versions with the
    // same start keep their order in the content.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const ActVersion& x, const ActVersion& y) { return x.start < y.start; });
    parts.acts.push_back(Act{*code, std::move(versions)});
  }

  parts.incompatible_pairs.reserve(content.incompatible_acts.size());
  for (const auto& [x, y] : content.incompatible_acts) {
    auto first = Builder::act_code(x);
    if (!first) return kRefused;
    auto second = Builder::act_code(y);
    if (!second) return kRefused;
    parts.incompatible_pairs.emplace_back(*first, *second);
  }

  RuleTables& rules = parts.rules;
  // Each entry holds the full dated list for one modifier and grid. An entry repeating that key
  // replaces the earlier list; the two are not merged.
  for (const auto& entry : content.modifier_rates) {
    std::vector<ModifierRate> list;
    list.reserve(entry.entries.size());
    for (const auto& r : entry.entries) {
      auto start = Builder::date(r.start);
      if (!start) return kRefused;
      auto end = Builder::optional_date(r.end);
      if (!end) return kRefused;
      auto label = b.text(r.label);
      if (!label) return kRefused;
      list.push_back(ModifierRate{*start, *end, *label, r.rate, r.amount});
    }
    normalize_dated_list(list);
    auto m = Builder::modifier(entry.modifier);
    if (!m) return kRefused;
    rules.modifier_rates.insert_or_assign(ModifierGridKey{*m, entry.grid}, std::move(list));
  }
  // The spans of a pair are kept in the order of the content. A later entry with the same key
  // replaces them all.
  for (const auto& entry : content.modifier_combinations) {
    std::vector<DateSpan> spans;
    spans.reserve(entry.spans.size());
    for (const auto& s : entry.spans) {
      auto start = Builder::date(s.start);
      if (!start) return kRefused;
      auto end = Builder::optional_date(s.end);
      if (!end) return kRefused;
      spans.push_back(DateSpan{*start, *end});
    }
    auto first = Builder::modifier(entry.first);
    if (!first) return kRefused;
    auto second = Builder::modifier(entry.second);
    if (!second) return kRefused;
    rules.modifier_combinations.insert_or_assign(ModifierPairKey{*first, *second},
                                                 std::move(spans));
  }
  for (const auto& entry : content.modifier_age_limits) {
    std::vector<ModifierAgeLimit> list;
    list.reserve(entry.entries.size());
    for (const auto& l : entry.entries) {
      auto start = Builder::date(l.start);
      if (!start) return kRefused;
      auto end = Builder::optional_date(l.end);
      if (!end) return kRefused;
      // Both bounds start out absent and are filled independently, so a limit may have only a
      // minimum, only a maximum, both or neither.
      ModifierAgeLimit limit{*start, *end, std::nullopt, std::nullopt};
      if (l.min) {
        // Units are numbered 0 to 2; a larger one refuses the whole build, not just this limit.
        if (l.min->unit > 2) return kRefused;
        limit.min = AgeBound{l.min->value, l.min->unit};
      }
      if (l.max) {
        if (l.max->unit > 2) return kRefused;
        limit.max = AgeBound{l.max->value, l.max->unit};
      }
      list.push_back(limit);
    }
    normalize_dated_list(list);
    auto m = Builder::modifier(entry.modifier);
    if (!m) return kRefused;
    rules.modifier_age_limits.insert_or_assign(*m, std::move(list));
  }
  // The value type is named in the call because it appears only in the helper's return type and
  // cannot be deduced.
  for (const auto& entry : content.modifier_once_per_claim) {
    auto m = Builder::modifier(entry.modifier);
    if (!m) return kRefused;
    auto list = Builder::convert_dated_list<std::uint8_t>(entry.entries);
    if (!list) return kRefused;
    rules.modifier_once_per_claim.insert_or_assign(*m, std::move(*list));
  }
  {
    // This rule has no key: one dated list serves the whole nomenclature.
    auto list = Builder::convert_dated_list<std::uint8_t>(content.max_modifiers);
    if (!list) return kRefused;
    rules.max_modifiers = std::move(*list);
  }
  // The association code is checked, while the grid number goes into the key as it stands.
  for (const auto& entry : content.association_rates) {
    auto code = association_code(entry.code);
    if (!code) return kRefused;
    auto list = Builder::convert_dated_list<std::uint32_t>(entry.entries);
    if (!list) return kRefused;
    rules.association_rates.insert_or_assign(AssociationGridKey{*code, entry.grid},
                                             std::move(*list));
  }
  for (const auto& entry : content.complementary_rates) {
    auto list = Builder::convert_dated_list<std::uint32_t>(entry.entries);
    if (!list) return kRefused;
    rules.complementary_rates.insert_or_assign(entry.grid, std::move(*list));
  }
  // The key joins the practitioner and beneficiary numbers, and the dated values are 16-bit
  // numbers.
  for (const auto& entry : content.grid_assignments) {
    auto list = Builder::convert_dated_list<std::uint16_t>(entry.entries);
    if (!list) return kRefused;
    rules.grid_assignments.insert_or_assign(ContextPairKey{entry.practitioner, entry.beneficiary},
                                            std::move(*list));
  }

  {
    // All six tables are converted and tested before any is moved, so the label tables are
    // assembled in one step from complete results.
    auto grid = b.labels<std::uint16_t>(content.grid_labels, U16Key{});
    if (!grid) return kRefused;
    auto practitioner = b.labels<std::uint16_t>(content.practitioner_context_labels, U16Key{});
    if (!practitioner) return kRefused;
    auto beneficiary = b.labels<std::uint16_t>(content.beneficiary_context_labels, U16Key{});
    if (!beneficiary) return kRefused;
    auto activity = b.labels<ActivityCode>(content.activity_labels, ActivityKey{});
    if (!activity) return kRefused;
    auto phase = b.labels<PhaseCode>(content.phase_labels, PhaseKey{});
    if (!phase) return kRefused;
    auto modifier = b.labels<ModifierCode>(content.modifier_labels, ModifierKey{});
    if (!modifier) return kRefused;
    parts.labels =
        LabelTables{std::move(*grid),     std::move(*practitioner), std::move(*beneficiary),
                    std::move(*activity), std::move(*phase),        std::move(*modifier)};
  }

  // Of chapters sharing an id, the last in the content wins.
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const Chapter& x, const Chapter& y) { return x.id < y.id; });
  for (auto& c : chapters) {
    // The id is copied before the chapter is moved into the map.
    const std::uint32_t id = c.id;
    // The stable sort keeps chapters of one id in content order, and each replaces the one before:
    // of A and B, both with id 5 and in that order, B remains.
    parts.chapters.insert_or_assign(id, std::move(c));
  }

  return Nomenclature::from_parts(std::move(parts));
}

}  // namespace

// Takes the content by value because the build empties parts of it. A caller that moves its
// content in avoids copying the texts.
tavrel::Expected<Nomenclature, CcamSnapshotError> build_nomenclature(snapshot::Content content) {
  auto result = build(content);
  if (!result) {
    // A refusal carries no detail, so every failed check is reported as the same corrupted kind,
    // with 0 as the second field.
    return tavrel::make_unexpected(CcamSnapshotError{CcamSnapshotError::Kind::kCorrupted, 0});
  }
  return std::move(*result);
}

}  // namespace ccam
