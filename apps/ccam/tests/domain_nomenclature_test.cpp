/*
 * Checks how raw snapshot content becomes a Nomenclature, and how the result answers questions.
 * The first tests start from one small valid content, change it, and pass it to
 * build_nomenclature, which must refuse bad dates, codes and text references, and must sort, merge
 * and share what it keeps. The later ones build domain objects directly through from_parts to
 * check which version is in force on a date and that an index is built once across threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ccam/domain/nomenclature.h"
#include "ccam/storage/build_nomenclature.h"

namespace ccam {
namespace {

namespace s = snapshot;

// Copies seven bytes without checking them, so that malformed codes can be put into a content. The
// text must have at least seven characters.
s::RawActCode raw(const char* code) {
  s::RawActCode r{};
  for (std::size_t i = 0; i < 7; ++i) r[i] = code[i];
  return r;
}

// Raw dates are decimal numbers of the form year, month, day.
constexpr std::uint32_t k2025 = 20250101;

// Both labels are positions in the content's text table. Reimbursement is set to 1 because 0 is
// refused.
s::Version version(std::uint32_t start, std::uint32_t label = 0) {
  s::Version v;
  v.start = start;
  v.label = label;
  v.short_label = 0;
  v.reimbursement = 1;
  return v;
}

// A valid content: two texts, one act with one version.
s::Content base() {
  s::Content c;
  c.version_date = k2025;
  c.history_start = k2025;
  // Two texts make 0 and 1 the only valid references, so the cases below use 2 as the first one
  // beyond the table. Shortening or extending this list changes what those cases test.
  c.texts = {"first", "second"};
  s::Act act;
  act.code = raw("AAFA001");
  act.versions.push_back(version(k2025));
  c.acts.push_back(act);
  return c;
}

ActCode code(const char* text) { return *parse_act_code(text); }

// The change is applied to a fresh base content, and loads tells whether the result must still
// build.
struct BuildCase {
  const char* name;
  std::function<void(s::Content&)> change;
  bool loads;
};

// Each case departs from a content that builds, so a refusal can be put down to the change it
// makes. Pairs of neighbouring values, such as kind 2 and kind 3, mark both sides of a limit.
TEST(BuildNomenclature, ChecksEveryField) {
  auto first_version = [](s::Content& c) -> s::Version& { return c.acts[0].versions[0]; };
  // The base act has no activities, so this adds activity 1 with one default phase for a case to
  // alter. The reference it returns points into a vector and holds only until that vector grows.
  auto with_phase = [&](s::Content& c) -> s::Phase& {
    s::Activity a;
    a.code = 1;
    a.phases.push_back(s::Phase{});
    first_version(c).activities.push_back(a);
    return first_version(c).activities[0].phases[0];
  };
  const BuildCase cases[] = {
      {"the base content", [](s::Content&) {}, true},
      {"29 February of a leap year", [&](s::Content& c) { first_version(c).start = 20240229; },
       true},
      {"29 February of a common year", [&](s::Content& c) { first_version(c).start = 20230229; },
       false},
      {"month 13", [&](s::Content& c) { first_version(c).start = 20241301; }, false},
      {"date 0", [](s::Content& c) { c.version_date = 0; }, false},
      {"history start 30 February", [](s::Content& c) { c.history_start = 20250230; }, false},
      {"end that is no date", [&](s::Content& c) { first_version(c).end = 20251232; }, false},
      {"lower-case act code", [](s::Content& c) { c.acts[0].code = raw("aafa001"); }, false},
      {"act without versions", [](s::Content& c) { c.acts[0].versions.clear(); }, false},
      {"label reference beyond the table", [&](s::Content& c) { first_version(c).label = 2; },
       false},
      {"short label reference beyond the table",
       [&](s::Content& c) { first_version(c).short_label = 9; }, false},
      {"kind 2", [&](s::Content& c) { first_version(c).kind = 2; }, true},
      {"kind 3", [&](s::Content& c) { first_version(c).kind = 3; }, false},
      {"sex 2", [&](s::Content& c) { first_version(c).sex = 2; }, true},
      {"sex 3", [&](s::Content& c) { first_version(c).sex = 3; }, false},
      {"reimbursement 0", [&](s::Content& c) { first_version(c).reimbursement = 0; }, false},
      {"reimbursement 3", [&](s::Content& c) { first_version(c).reimbursement = 3; }, true},
      {"reimbursement 4", [&](s::Content& c) { first_version(c).reimbursement = 4; }, false},
      {"phase 9", [&](s::Content& c) { with_phase(c).code = 9; }, true},
      {"phase 10", [&](s::Content& c) { with_phase(c).code = 10; }, false},
      {"activity 0",
       [&](s::Content& c) {
         // The activity has to exist before its code can be spoilt; the same goes for the
         // associated acts in the next cases.
         with_phase(c);
         first_version(c).activities[0].code = 0;
       },
       false},
      {"associated act in lower case",
       [&](s::Content& c) {
         with_phase(c);
         first_version(c).activities[0].associated.push_back({raw("aaaa001"), 1});
       },
       false},
      {"associated activity 10",
       [&](s::Content& c) {
         with_phase(c);
         first_version(c).activities[0].associated.push_back({raw("AAAA001"), 10});
       },
       false},
      {"incompatible pair with a bad code",
       [](s::Content& c) {
         c.incompatible_acts.push_back({raw("AAFA001"), raw("AAFA00X")});
       },
       false},
      {"chapter label beyond the table",
       [](s::Content& c) {
         c.chapters.push_back({1, std::nullopt, "01", 5});
       },
       false},
      {"chapter whose parent does not exist",
       [](s::Content& c) {
         // Parents are not looked up among the chapters, so an unknown parent number still loads.
         c.chapters.push_back({1, 77, "01", 0});
       },
       true},
      {"modifier '-' in a rate table",
       [](s::Content& c) {
         c.modifier_rates.push_back({U'-', 1, {}});
       },
       false},
      {"modifier 'f' in a rate table",
       [](s::Content& c) {
         // A lower-case modifier is folded to upper case rather than refused.
         c.modifier_rates.push_back({U'f', 1, {}});
       },
       true},
      {"rate label beyond the table",
       [](s::Content& c) {
         // The last number is the label reference, and 2 is one past the two texts.
         c.modifier_rates.push_back({U'F', 1, {{k2025, {}, 1000, 0, 2}}});
       },
       false},
      {"age unit 3",
       [](s::Content& c) {
         c.modifier_age_limits.push_back({U'A', {{k2025, {}, s::AgeBound{1, 3}, {}}}});
       },
       false},
      {"age units 0, 1, 2",
       [](s::Content& c) {
         // Covers units 0, 1 and 2 across both bounds, and items where either bound is absent.
         c.modifier_age_limits.push_back({U'A',
                                          {{k2025, {}, s::AgeBound{1, 0}, s::AgeBound{2, 1}},
                                           {k2025, {}, {}, s::AgeBound{3, 2}}}});
       },
       true},
      {"association code 0",
       [](s::Content& c) {
         c.association_rates.push_back({0, 1, {}});
       },
       false},
      {"association code 6",
       [](s::Content& c) {
         c.association_rates.push_back({6, 1, {}});
       },
       false},
      {"association code 5",
       [](s::Content& c) {
         c.association_rates.push_back({5, 1, {}});
       },
       true},
      {"activity label key 0",
       [](s::Content& c) {
         c.activity_labels.push_back({0, 0});
       },
       false},
      {"activity label key 10",
       [](s::Content& c) {
         c.activity_labels.push_back({10, 0});
       },
       false},
      {"phase label key 10",
       [](s::Content& c) {
         c.phase_labels.push_back({10, 0});
       },
       false},
      {"phase label key 0",
       [](s::Content& c) {
         // Phase labels accept key 0, where activity labels refuse it, because 0 is a valid phase
         // but not a valid activity.
         c.phase_labels.push_back({0, 0});
       },
       true},
      {"grid label beyond the table",
       [](s::Content& c) {
         c.grid_labels.push_back({3, 2});
       },
       false},
      {"modifier label key '*'",
       [](s::Content& c) {
         c.modifier_labels.push_back({U'*', 0});
       },
       false},
      {"max modifiers date that is no date",
       [](s::Content& c) {
         // The second date has day 00, which no month has.
         c.max_modifiers.push_back({k2025, 20250100, 4});
       },
       false},
  };
  for (const auto& c : cases) {
    // Building consumes the content, so each case needs its own.
    s::Content content = base();
    c.change(content);
    const auto built = build_nomenclature(std::move(content));
    EXPECT_EQ(built.has_value(), c.loads) << c.name;
    if (!built) {
      // All these refusals must share one kind, whichever field was at fault.
      EXPECT_EQ(built.error().kind, CcamSnapshotError::Kind::kCorrupted) << c.name;
    }
  }
}

TEST(BuildNomenclature, OrdersActsVersionsPairsAndChapters) {
  s::Content c = base();
  c.texts = {"a", "b", "c", "d"};
  c.acts.clear();
  // The labels differ from version to version so that each one can be followed through the
  // sorting.
  s::Act b1{raw("BAAA001"), {version(20250301, 0), version(20250101, 1), version(20250101, 2)}};
  s::Act a1{raw("AAFA002"), {version(20250101, 0)}};
  s::Act b2{raw("BAAA001"), {version(20250101, 3)}};
  c.acts = {b1, a1, b2};
  // Four entries come down to one pair: the first two are mirror images, the third repeats the
  // second, and the last pairs an act with itself and is dropped.
  c.incompatible_acts = {{raw("BAAA001"), raw("AAFA002")},
                         {raw("AAFA002"), raw("BAAA001")},
                         {raw("AAFA002"), raw("BAAA001")},
                         {raw("AAFA002"), raw("AAFA002")}};
  // Chapter 5 is given twice and the later entry wins, the opposite of the rule for acts, where
  // the first wins.
  c.chapters = {{5, std::nullopt, "02", 0}, {3, 5, "02.01", 1}, {5, std::nullopt, "03", 2}};
  auto n = build_nomenclature(std::move(c));
  ASSERT_TRUE(n.has_value());
  ASSERT_EQ(n->acts().size(), 2u);
  EXPECT_EQ(n->acts()[0].code, code("AAFA002"));
  const Act& b = n->acts()[1];
  EXPECT_EQ(b.code, code("BAAA001"));
  // The act given first wins, with its versions sorted by start, stable.
  ASSERT_EQ(b.versions.size(), 3u);
  // The two versions starting on 1 January keep their given order, labels b and c, and the one
  // from 1 March with label a moves to the end.
  EXPECT_EQ(*b.versions[0].label, "b");
  EXPECT_EQ(*b.versions[1].label, "c");
  EXPECT_EQ(*b.versions[2].label, "a");
  EXPECT_EQ(n->incompatible_acts(), (std::set<ActCodePair>{{code("AAFA002"), code("BAAA001")}}));
  ASSERT_EQ(n->chapters().size(), 2u);
  EXPECT_EQ(n->chapters().at(5).code, "03");
  EXPECT_EQ(*n->chapters().at(3).parent, 5u);
  // One shared text per table entry: equal references share one object.
  EXPECT_EQ(b.versions[0].short_label.get(), n->acts()[0].versions[0].short_label.get());
}

TEST(BuildNomenclature, RuleAndLabelTables) {
  s::Content c = base();
  c.texts = {"x", "older", "newer"};
  // Every item ending on or before its start goes; the key stays.
  c.modifier_rates.push_back({U'F', 3, {{20250105, 20250105, 1000, 0, 0}}});
  // 'f' and 'F' with one grid collapse into the later entry.
  c.modifier_rates.push_back({U'f', 7, {{k2025, {}, 1100, 50, 1}}});
  c.modifier_rates.push_back({U'F', 7, {{k2025, {}, 1200, 60, 2}}});
  // The spans are deliberately out of order, and the middle one ends on the day it starts, to show
  // that combinations are kept exactly as given, unlike the rate and once-per-claim tables.
  c.modifier_combinations.push_back(
      {U'K', U'J', {{20250301, {}}, {20250101, 20250101}, {20240101, {}}}});
  c.modifier_once_per_claim.push_back({U'U', {{20250301, {}, 1}, {20250101, {}, 0}}});
  // Two labels for grid 3 show that the later entry wins.
  c.grid_labels = {{3, 1}, {3, 2}};
  c.modifier_labels = {{U'z', 0}};
  auto n = build_nomenclature(std::move(c));
  ASSERT_TRUE(n.has_value());
  const RuleTables& r = n->rules();
  const auto F = *modifier_code(U'F');
  // at() throws if the key is missing, so this shows that a rate table that lost all its items is
  // still present, but empty.
  EXPECT_TRUE(r.modifier_rates.at({F, 3}).empty());
  ASSERT_EQ(r.modifier_rates.at({F, 7}).size(), 1u);
  EXPECT_EQ(r.modifier_rates.at({F, 7})[0].rate, 1200u);
  EXPECT_EQ(*r.modifier_rates.at({F, 7})[0].label, "newer");
  const auto& spans = r.modifier_combinations.at({*modifier_code(U'K'), *modifier_code(U'J')});
  ASSERT_EQ(spans.size(), 3u);  // as given: neither sorted nor filtered
  EXPECT_EQ(spans[0].start, make_date(2025, 3, 1));
  EXPECT_EQ(spans[1].end, make_date(2025, 1, 1));
  const auto& once = r.modifier_once_per_claim.at(*modifier_code(U'U'));
  EXPECT_EQ(once[0].value, 0);  // sorted by start
  EXPECT_EQ(*n->labels().grid_labels.at(3), "newer");
  EXPECT_EQ(*n->labels().modifier_labels.at(*modifier_code(U'Z')), "x");
}

TEST(BuildNomenclature, TariffsAndModifierSets) {
  s::Content c = base();
  s::Phase p;
  p.code = 0;
  // A grouped tariff is an amount and a mask with one bit per grid. 10000 goes to grids 3 and 5,
  // and 777 has an empty mask and yields nothing.
  p.grouped = {{10000, (1u << 3) | (1u << 5)}, {777, 0}};
  // These are pairs of grid and amount. Grid 5 already has 10000 from the group, so its 12000 is
  // dropped, while grid 70 is new and stays.
  p.other = {{5, 12000}, {70, 9000}};
  s::Activity a;
  a.code = 1;
  // Sets all 64 bits to show that those outside ModifierSet::kMask are cleared, while the highest
  // real modifier, Z, survives.
  a.modifiers = ~std::uint64_t{0};
  a.phases.push_back(p);
  c.acts[0].versions[0].activities.push_back(a);
  auto n = build_nomenclature(std::move(c));
  ASSERT_TRUE(n.has_value());
  const Activity& activity = n->acts()[0].versions[0].activities[0];
  EXPECT_EQ(activity.phases[0].tariffs,
            (std::vector<PhaseTariff>{{3, 10000}, {5, 10000}, {70, 9000}}));
  EXPECT_EQ(activity.modifiers.bits(), ModifierSet::kMask);
  EXPECT_TRUE(activity.modifiers.contains(*modifier_code(U'Z')));
}

// A version counts from its start day up to, but not including, its end day. When several are in
// force, the one that started last wins.
TEST(ActVersionAt, InForceRule) {
  auto v = [](Date start, std::optional<Date> end, const char* label) {
    ActVersion version;
    version.start = start;
    version.end = end;
    version.label = make_shared_text(label);
    return version;
  };
  // A is open-ended and B covers January to May 2024, so A shows through again once B has ended.
  Act act{code("AAFA001"),
          {v(make_date(2020, 1, 1), std::nullopt, "A"),
           v(make_date(2024, 1, 1), make_date(2024, 6, 1), "B")}};
  auto at = [&](Date d) -> std::string {
    const ActVersion* found = act.version_at(d);
    return found ? *found->label : "none";
  };
  EXPECT_EQ(at(make_date(2019, 12, 31)), "none");
  EXPECT_EQ(at(make_date(2020, 1, 1)), "A");
  EXPECT_EQ(at(make_date(2024, 1, 1)), "B");  // starts that day
  EXPECT_EQ(at(make_date(2024, 5, 31)), "B");
  EXPECT_EQ(at(make_date(2024, 6, 1)), "A");  // B ends that day; A is still in force
  EXPECT_EQ(at(make_date(2024, 7, 1)), "A");
  Act closed{code("AAFA002"), {v(make_date(2020, 1, 1), make_date(2021, 1, 1), "C")}};
  // With no other version to fall back on, the end day itself already gives null.
  EXPECT_EQ(closed.version_at(make_date(2021, 1, 1)), nullptr);

  NomenclatureParts parts;
  // The acts are handed over in descending order to show that from_parts sorts them by code.
  parts.acts = {closed, act};
  const Nomenclature n = Nomenclature::from_parts(std::move(parts));
  EXPECT_EQ(n.acts()[0].code, code("AAFA001"));
  EXPECT_EQ(n.act_at(code("AAFA001"), make_date(2024, 7, 1))->label->front(), 'A');
  // An unknown code gives null, as does a date with no version in force.
  EXPECT_EQ(n.act_at(code("ZZZZ999"), make_date(2024, 7, 1)), nullptr);
  EXPECT_EQ(n.find_act(code("AAFA002"))->versions.size(), 1u);
}

// Eight threads ask for the same index. One must build it, and the others must receive that result
// rather than run their own builder.
TEST(OnceSlot, BuildsOnceAcrossThreads) {
  NomenclatureParts parts;
  const Nomenclature n = Nomenclature::from_parts(std::move(parts));
  // Atomic because the builder may run on any of the threads, and a faulty slot could run it on
  // several at once.
  std::atomic<int> builds{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      const auto& index = n.incompatibility_index().get_or_build([&] {
        ++builds;
        return std::make_shared<const std::map<ActCode, std::vector<ActCode>>>();
      });
      EXPECT_TRUE(index.empty());
    });
  }
  // All threads must have ended before the counter is read and before the nomenclature they refer
  // to goes out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(builds.load(), 1);
  EXPECT_TRUE(n.incompatibility_index().built());
}

}  // namespace
}  // namespace ccam
