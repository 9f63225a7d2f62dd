// A small nomenclature for pricing tests: grid 7 for surgeons and
// anaesthetists in sector one, and acts that raise each issue of the
// pricing engine.
#pragma once

#include <cstdint>
#include <vector>

#include "ccam/queries/billing_profile.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "rules_fixture.h"

namespace tavrel::core::procedure_log::testing {

using ccam::fixture::ActivitySpec;
using ccam::fixture::always;
using ccam::fixture::mc;
using ccam::fixture::NomenclatureFixture;
using ccam::fixture::official;
using ccam::fixture::PhaseSpec;
using ccam::fixture::VersionSpec;

inline constexpr std::uint16_t kGrid = 7;
// Lies after the 2021 end of ENDS001 and ZZZZ003 and within the modifier rates that start in 2020.
// Moving it can change which acts and rates apply.
inline constexpr CalendarDate kDay = ccam::make_date(2024, 6, 1);

inline const BillingProfile kSurgeon{Specialty::surgeryObstetrics, ConventionSector::one,
                                     PracticeOption::none};
inline const BillingProfile kAnesthetist{Specialty::anesthesia, ConventionSector::one,
                                         PracticeOption::none};
// No grid is assigned to its practitioner context.
inline const BillingProfile kNoGrid{Specialty::surgeryObstetrics, ConventionSector::two,
                                    PracticeOption::none};

// Grid 7 for surgeons and anaesthetists in sector one, from 2020; the acts
// and rules of the engine's own checks: association rates 1000/500/750/1000
// for the official codes 1 to 4 (none for 5), complementary acts at 800,
// modifiers F (x1.2, "Férié"), J (+15.00), U (x1.5), P (x1.1), E (age <= 4
// years), F+J and E+F permitted, U and P once per claim, at most 2 pricing
// modifiers per act. Chapter 19.02.03 holds the supplements that the
// shipped reminder rules propose.
inline NomenclatureFixture pricing_fixture() {
  NomenclatureFixture f;
  f.version_date(ccam::make_date(2027, 1, 1));
  // Each chapter names its parent by number, so 19.02.03 is chapter 3, under 2, under 1. The
  // supplement below refers to that 3.
  f.chapter(1, std::nullopt, "19").chapter(2, 1, "19.02").chapter(3, 2, "19.02.03");
  // Sets only the label, kind and activities. Acts that need a sex, an end date or a chapter set
  // it on the returned copy before handing it to f.act.
  auto version = [](std::vector<ActivitySpec> activities,
                    ccam::ActKind kind = ccam::ActKind::kProcedure) {
    VersionSpec v;
    v.label = "libellé";
    v.kind = kind;
    v.activities = std::move(activities);
    return v;
  };
  // The one act with several activities, and with a second phase on activity 4 (5000 and 5500).
  // Its activity 1 lists the letters A and K, which get no rate below, and names two supplements,
  // of which ZZZZ003 has ended by kDay.
  f.act("AAAA001",
        {version(
            {ActivitySpec{
                 1, "AEFJKPU", {PhaseSpec{0, {{kGrid, 10000}}}}, {{"ZZZZ001", 1}, {"ZZZZ003", 1}}},
             ActivitySpec{2, "", {PhaseSpec{0, {{kGrid, 9000}}}}},
             ActivitySpec{3, "", {PhaseSpec{0, {{kGrid, 8000}}}}},
             ActivitySpec{4, "", {PhaseSpec{0, {{kGrid, 5000}}}, PhaseSpec{1, {{kGrid, 5500}}}}},
             ActivitySpec{5, "", {PhaseSpec{0, {{kGrid, 4000}}}}}})});
  f.act("AAAA002", {version({ActivitySpec{1, "FJPU", {PhaseSpec{0, {{kGrid, 8000}}}}}})});
  f.act("AAAA003", {version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 6000}}}}}})});
  f.act("AAAA004", {version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 4000}}}}}})});
  f.act("AGES001",
        {version({ActivitySpec{
            1, "", {PhaseSpec{0, {{kGrid, 1000}}, std::uint8_t{18}, std::uint8_t{65}}}}})});
  VersionSpec female = version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 3000}}}}}});
  female.sex = ccam::Sex::kFemale;
  f.act("SEXF001", {female});
  // A default activity is enough here, since the version ends before kDay.
  VersionSpec ended = version({ActivitySpec{}});
  ended.end = ccam::make_date(2021, 1, 1);
  f.act("ENDS001", {ended});
  // Priced on grid 4 only, so a lookup on kGrid finds no price for this act.
  f.act("GRID001", {version({ActivitySpec{1, "", {PhaseSpec{0, {{4, 1000}}}}}})});
  f.act("INCA001", {version({ActivitySpec{5, "", {PhaseSpec{0, {{kGrid, 100}}}}}})});
  f.act("INCB001", {version({ActivitySpec{6, "", {PhaseSpec{0, {{kGrid, 100}}}}}})});
  VersionSpec supplement = version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 2000}}}}}},
                                   ccam::ActKind::kComplementary);
  supplement.chapter = 3;
  supplement.label = "supplément";
  f.act("ZZZZ001", {supplement});
  // Complementary like ZZZZ001, but it keeps the default chapter instead of being placed in
  // chapter 3.
  f.act("ZZZZ002", {version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 2000}}}}}},
                            ccam::ActKind::kComplementary)});
  // Copied after the chapter and label are set, so it differs from ZZZZ001 only by its end date.
  VersionSpec ended_supplement = supplement;
  ended_supplement.end = ccam::make_date(2021, 1, 1);
  f.act("ZZZZ003", {ended_supplement});
  f.incompatible("INCB001", "INCA001");

  ccam::RuleTables& r = f.rules();
  // Both contexts lead to the same grid, so surgeon and anaesthetist read the same prices. An
  // entry matching kNoGrid's context would defeat that profile.
  r.grid_assignments[{32, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kGrid)};
  r.grid_assignments[{33, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kGrid)};
  // Codes start at 1 and the array at 0, hence code - 1: code 2 reads 500, which turns 8000 into
  // 4000. The loop must not run past 4, the length of the array.
  const std::uint32_t rates[] = {1000, 500, 750, 1000};
  for (std::uint8_t code = 1; code <= 4; ++code) {
    r.association_rates[{official(code), kGrid}] = {always<std::uint32_t>(rates[code - 1])};
  }
  // In thousandths, like the association rates: a supplement priced 2000 comes to 1600.
  r.complementary_rates[kGrid] = {always<std::uint32_t>(800)};
  // Builds a single open-ended rate from 2020 holding both a multiplier and an amount in cents.
  // The neutral values are 1000 and 0, so F turns 10000 into 12000 and J adds 1500 to it.
  auto rate = [](const char* label, std::uint32_t per_mille, std::int64_t amount) {
    return std::vector<ccam::ModifierRate>{
        ccam::ModifierRate{ccam::make_date(2020, 1, 1), std::nullopt, ccam::make_shared_text(label),
                           per_mille, amount}};
  };
  r.modifier_rates[{mc('F'), kGrid}] = rate("Férié", 1200, 0);
  r.modifier_rates[{mc('J'), kGrid}] = rate("J", 1000, 1500);
  r.modifier_rates[{mc('U'), kGrid}] = rate("U", 1500, 0);
  r.modifier_rates[{mc('P'), kGrid}] = rate("P", 1100, 0);
  r.modifier_rates[{mc('E'), kGrid}] = rate("E", 1000, 100);
  // Each permitted pair is entered once, with the lower letter first. E and J are each allowed
  // with F, but no entry joins E with J.
  r.modifier_combinations[{mc('F'), mc('J')}] = {
      ccam::DateSpan{ccam::make_date(2020, 1, 1), std::nullopt}};
  r.modifier_combinations[{mc('E'), mc('F')}] = {
      ccam::DateSpan{ccam::make_date(2020, 1, 1), std::nullopt}};
  // Only the last bound is filled, so E has an upper age limit and no lower one.
  r.modifier_age_limits[mc('E')] = {ccam::ModifierAgeLimit{
      ccam::make_date(2020, 1, 1), std::nullopt, std::nullopt, ccam::AgeBound{4, 2}}};
  r.modifier_once_per_claim[mc('U')] = {always<std::uint8_t>(1)};
  r.modifier_once_per_claim[mc('P')] = {always<std::uint8_t>(1)};
  r.max_modifiers = {always<std::uint8_t>(2)};
  // Labels are partial: activities 2, 3, 5 and 6 and phase 1 get none, while modifier A has a
  // label but no rate.
  auto& labels = f.labels();
  labels.activity_labels[ccam::fixture::activity(1)] = ccam::make_shared_text("Chirurgie");
  labels.activity_labels[ccam::fixture::activity(4)] = ccam::make_shared_text("Anesthésie");
  labels.phase_labels[ccam::fixture::phase(0)] = ccam::make_shared_text("Phase par défaut");
  labels.modifier_labels[mc('A')] = ccam::make_shared_text("Âge");
  labels.grid_labels[kGrid] = ccam::make_shared_text("Grille 7");
  // r and labels refer to tables inside f, so all changes to them have to come before this return.
  return f;
}

}  // namespace tavrel::core::procedure_log::testing
