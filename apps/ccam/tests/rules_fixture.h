// A small nomenclature built by a test, with verbs for acts, chapters,
// incompatible pairs and rule tables. Codes are given as text and checked
// (a bad code in a fixture aborts the test program).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/codes.h"
#include "domain/date.h"
#include "domain/nomenclature.h"

namespace ccam::fixture {

inline ActCode ac(std::string_view text) { return *ActCode::from_bytes(text); }
inline ModifierCode mc(char c) { return *modifier_code(static_cast<char32_t>(c)); }
inline ActivityCode activity(std::uint8_t n) { return *activity_code(n); }
inline PhaseCode phase(std::uint8_t n) { return *phase_code(n); }
inline AssociationCode official(std::uint8_t n) { return *association_code(n); }
inline Date d(int y, unsigned m, unsigned day) { return make_date(y, m, day); }

struct PhaseSpec {
  using Tariffs = std::vector<std::pair<std::uint16_t, std::int64_t>>;
  PhaseSpec(std::uint8_t c = 0, Tariffs t = {}, std::optional<std::uint8_t> min = {},
            std::optional<std::uint8_t> max = {})
      : code(c), tariffs(std::move(t)), min_age(min), max_age(max) {}
  std::uint8_t code = 0;
  // (grid, cents)
  std::vector<std::pair<std::uint16_t, std::int64_t>> tariffs;
  std::optional<std::uint8_t> min_age;
  std::optional<std::uint8_t> max_age;
};

struct ActivitySpec {
  using Associated = std::vector<std::pair<std::string, std::uint8_t>>;
  ActivitySpec(std::uint8_t c = 1, std::string m = "", std::vector<PhaseSpec> p = {PhaseSpec{}},
               Associated a = {})
      : code(c), modifiers(std::move(m)), phases(std::move(p)), associated(std::move(a)) {}
  std::uint8_t code = 1;
  // Allowed modifier characters, e.g. "FJU".
  std::string modifiers;
  std::vector<PhaseSpec> phases;
  // (act code, activity)
  std::vector<std::pair<std::string, std::uint8_t>> associated;
};

struct VersionSpec {
  Date start = d(2020, 1, 1);
  std::optional<Date> end;
  std::string label = "acte";
  std::string short_label;
  ActKind kind = ActKind::kProcedure;
  std::optional<std::uint32_t> chapter;
  std::optional<Sex> sex;
  std::vector<ActivitySpec> activities;
};

inline Phase make_phase(const PhaseSpec& spec) {
  Phase p{phase(spec.code), spec.min_age, spec.max_age, {}};
  for (const auto& [grid, amount] : spec.tariffs) p.tariffs.push_back(PhaseTariff{grid, amount});
  std::stable_sort(p.tariffs.begin(), p.tariffs.end(),
                   [](const PhaseTariff& a, const PhaseTariff& b) { return a.grid < b.grid; });
  return p;
}

inline ActVersion make_version(const VersionSpec& spec) {
  ActVersion v;
  v.start = spec.start;
  v.end = spec.end;
  v.label = make_shared_text(spec.label);
  v.short_label = make_shared_text(spec.short_label);
  v.kind = spec.kind;
  v.chapter = spec.chapter;
  v.sex = spec.sex;
  for (const ActivitySpec& a : spec.activities) {
    Activity activity{ccam::fixture::activity(a.code), {}, {}, {}};
    for (char m : a.modifiers) activity.modifiers.insert(mc(m));
    for (const PhaseSpec& p : a.phases) activity.phases.push_back(make_phase(p));
    for (const auto& [code, act] : a.associated) {
      activity.associated_acts.push_back(AssociatedAct{ac(code), ccam::fixture::activity(act)});
    }
    v.activities.push_back(std::move(activity));
  }
  return v;
}

class NomenclatureFixture {
 public:
  NomenclatureFixture() {
    parts_.version_date = d(2026, 1, 1);
    parts_.history_start = d(2020, 1, 1);
  }

  // An act with the given versions (kept in the given order).
  NomenclatureFixture& act(std::string_view code, std::vector<VersionSpec> versions) {
    Act a{ac(code), {}};
    for (const VersionSpec& v : versions) a.versions.push_back(make_version(v));
    parts_.acts.push_back(std::move(a));
    return *this;
  }

  // An act of one open version from 2020-01-01 with activity 1, phase 0
  // priced `amount` cents in `grid`.
  NomenclatureFixture& priced(std::string_view code, std::string label, std::int64_t amount,
                              ActKind kind = ActKind::kProcedure, std::uint16_t grid = 1,
                              std::string modifiers = "") {
    VersionSpec v;
    v.label = std::move(label);
    v.kind = kind;
    v.activities = {ActivitySpec{1, std::move(modifiers), {PhaseSpec{0, {{grid, amount}}}}, {}}};
    return act(code, {v});
  }

  NomenclatureFixture& chapter(std::uint32_t id, std::optional<std::uint32_t> parent,
                               std::string code, std::string label = "chapitre") {
    parts_.chapters[id] = Chapter{id, parent, std::move(code), make_shared_text(label)};
    return *this;
  }

  NomenclatureFixture& incompatible(std::string_view a, std::string_view b) {
    parts_.incompatible_pairs.emplace_back(ac(a), ac(b));
    return *this;
  }

  NomenclatureFixture& history(Date start) {
    parts_.history_start = start;
    return *this;
  }

  NomenclatureFixture& version_date(Date date) {
    parts_.version_date = date;
    return *this;
  }

  RuleTables& rules() { return parts_.rules; }

  // The assembled nomenclature; the fixture keeps its parts for another
  // build.
  Nomenclature build() const { return Nomenclature::from_parts(copy_parts()); }

 private:
  NomenclatureParts copy_parts() const {
    NomenclatureParts p;
    p.version = parts_.version;
    p.version_date = parts_.version_date;
    p.history_start = parts_.history_start;
    p.acts = parts_.acts;
    p.chapters = parts_.chapters;
    p.incompatible_pairs = parts_.incompatible_pairs;
    p.rules = parts_.rules;
    p.labels = parts_.labels;
    return p;
  }

  NomenclatureParts parts_;
};

// A dated value open from 2020-01-01.
template <class V>
DatedValue<V> always(V value) {
  return DatedValue<V>{d(2020, 1, 1), std::nullopt, value};
}

}  // namespace ccam::fixture
