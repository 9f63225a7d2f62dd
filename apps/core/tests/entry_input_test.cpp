#include "modules/procedure_log/domain/entry_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "modules/procedure_log/domain/coded_act_input.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::full_content;
using testing::id;
using Edit = std::function<void(ProcedureInput&)>;

// A valid input carrying every field, so that a single edit makes exactly
// one field fail.
ProcedureInput valid_input() { return entry_to_input(full_content()); }

CoreErrorCode failure_of(const Edit& edit) {
  ProcedureInput input = valid_input();
  edit(input);
  Expected<EntryContent, CoreError> read = input_to_entry(std::move(input));
  EXPECT_FALSE(read.has_value());
  if (read) return CoreErrorCode::internal;
  // The code alone: no detail and no counter.
  EXPECT_EQ(read.error(), core_error(read.error().code));
  return read.error().code;
}

const core::CalendarDate kFeb29NonLeap{2023, 2, 29};
constexpr const char* kNotUuid = "not-a-uuid";

struct FailureCase {
  const char* name;
  Edit edit;
  CoreErrorCode code;
};

TEST(InputToEntry, EachFailingFieldGivesItsCode) {
  using C = CoreErrorCode;
  const std::vector<FailureCase> cases = {
      {"surgery date 29 Feb 2023", [](ProcedureInput& i) { i.surgery_date = kFeb29NonLeap; },
       C::invalidDate},
      {"surgery month 13",
       [](ProcedureInput& i) {
         i.surgery_date = {2024, 13, 1};
       },
       C::invalidDate},
      {"surgery day 0",
       [](ProcedureInput& i) {
         i.surgery_date = {2024, 1, 0};
       },
       C::invalidDate},
      {"surgery year beyond the calendar types",
       [](ProcedureInput& i) {
         i.surgery_date = {40000, 1, 1};
       },
       C::invalidDate},
      {"birth date 29 Feb 2023", [](ProcedureInput& i) { i.birth_date = kFeb29NonLeap; },
       C::invalidDate},
      {"empty tag text", [](ProcedureInput& i) { i.tags.push_back(""); }, C::invalidInput},
      {"tag not a uuid", [](ProcedureInput& i) { i.tags.push_back(kNotUuid); }, C::invalidInput},
      {"pathology not a uuid", [](ProcedureInput& i) { i.pathologies = {kNotUuid}; },
       C::invalidInput},
      {"surgery type not a uuid",
       [](ProcedureInput& i) { i.surgery_types[1].surgery_type_id = kNotUuid; }, C::invalidInput},
      {"laboratory not a uuid", [](ProcedureInput& i) { i.laboratory = kNotUuid; },
       C::invalidInput},
      {"duration 0", [](ProcedureInput& i) { i.duration = 0; }, C::invalidDuration},
      {"duration 1441", [](ProcedureInput& i) { i.duration = 1441; }, C::invalidDuration},
      {"act id not a uuid", [](ProcedureInput& i) { i.acts[1].act_id = kNotUuid; },
       C::invalidInput},
      {"activity 0", [](ProcedureInput& i) { i.acts[0].activity = 0; }, C::invalidActCoding},
      {"activity 10", [](ProcedureInput& i) { i.acts[0].activity = 10; }, C::invalidActCoding},
      {"phase 10", [](ProcedureInput& i) { i.acts[0].phase = 10; }, C::invalidActCoding},
      {"9 modifier characters", [](ProcedureInput& i) { i.acts[0].modifiers = "abcdefghj"; },
       C::invalidActCoding},
      {"9 modifiers counted before repeats go",
       [](ProcedureInput& i) { i.acts[0].modifiers = "AAAAAAAAA"; }, C::invalidActCoding},
      {"a hyphen among the modifiers", [](ProcedureInput& i) { i.acts[0].modifiers = "A-B"; },
       C::invalidActCoding},
      {"an accented modifier", [](ProcedureInput& i) { i.acts[0].modifiers = "\u00e9"; },
       C::invalidActCoding},
      {"over-fee -1", [](ProcedureInput& i) { i.over_fee = -1; }, C::invalidAmount},
      {"over-fee 100,000,001", [](ProcedureInput& i) { i.over_fee = 100'000'001; },
       C::invalidAmount},
      {"payment id not a uuid", [](ProcedureInput& i) { i.payments[1].id = kNotUuid; },
       C::invalidInput},
      {"payment dated 29 Feb 2023", [](ProcedureInput& i) { i.payments[0].date = kFeb29NonLeap; },
       C::invalidDate},
      {"payment amount -1", [](ProcedureInput& i) { i.payments[0].amount = -1; }, C::invalidAmount},
      {"payment amount 100,000,001", [](ProcedureInput& i) { i.payments[0].amount = 100'000'001; },
       C::invalidAmount},
      {"adverse-event type not a uuid", [](ProcedureInput& i) { i.adverse_event_type = kNotUuid; },
       C::invalidInput},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(c.edit), c.code);
  }
}

TEST(InputToEntry, TheFirstFailingFieldWins) {
  using C = CoreErrorCode;
  const std::vector<FailureCase> cases = {
      {"bad birth date before a bad tag id",
       [](ProcedureInput& i) {
         i.tags = {kNotUuid};
         i.birth_date = kFeb29NonLeap;
       },
       C::invalidDate},
      {"bad surgery type before a bad duration",
       [](ProcedureInput& i) {
         i.duration = 0;
         i.surgery_types[0].surgery_type_id = "";
       },
       C::invalidInput},
      {"bad duration before a bad act",
       [](ProcedureInput& i) {
         i.acts[0].activity = 0;
         i.duration = 5000;
       },
       C::invalidDuration},
      {"an act's id before its coding",
       [](ProcedureInput& i) {
         i.acts[0].act_id = kNotUuid;
         i.acts[0].phase = 12;
       },
       C::invalidInput},
      {"a bad coding before a later act's bad id",
       [](ProcedureInput& i) {
         i.acts[0].modifiers = "?";
         i.acts[1].act_id = kNotUuid;
       },
       C::invalidActCoding},
      {"bad over-fee before a bad payment id",
       [](ProcedureInput& i) {
         i.payments[0].id = kNotUuid;
         i.over_fee = -5;
       },
       C::invalidAmount},
      {"a payment's id before its date",
       [](ProcedureInput& i) {
         i.payments[0].date = kFeb29NonLeap;
         i.payments[0].id = kNotUuid;
       },
       C::invalidInput},
      {"a payment's date before its amount",
       [](ProcedureInput& i) {
         i.payments[0].amount = -1;
         i.payments[0].date = kFeb29NonLeap;
       },
       C::invalidDate},
      {"a bad payment before a bad adverse-event type",
       [](ProcedureInput& i) {
         i.adverse_event_type = kNotUuid;
         i.payments[1].amount = -1;
       },
       C::invalidAmount},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(c.edit), c.code);
  }
}

TEST(InputToEntry, AcceptsTheBoundsOfEveryRange) {
  struct Case {
    const char* name;
    Edit edit;
  };
  const std::vector<Case> cases = {
      {"29 Feb 2024",
       [](ProcedureInput& i) {
         i.surgery_date = {2024, 2, 29};
       }},
      {"duration 1", [](ProcedureInput& i) { i.duration = 1; }},
      {"duration 1440", [](ProcedureInput& i) { i.duration = 1440; }},
      {"over-fee 0", [](ProcedureInput& i) { i.over_fee = 0; }},
      {"over-fee 100,000,000", [](ProcedureInput& i) { i.over_fee = 100'000'000; }},
      {"payment amount 0", [](ProcedureInput& i) { i.payments[0].amount = 0; }},
      {"payment amount 100,000,000", [](ProcedureInput& i) { i.payments[0].amount = 100'000'000; }},
      {"8 modifier characters", [](ProcedureInput& i) { i.acts[0].modifiers = "a b c d e f g h"; }},
      {"activity 9 and phase 0",
       [](ProcedureInput& i) {
         i.acts[0].activity = 9;
         i.acts[0].phase = 0;
       }},
      {"a date outside 1900 to 2100 is left to the save checks",
       [](ProcedureInput& i) {
         i.surgery_date = {1850, 6, 1};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureInput input = valid_input();
    c.edit(input);
    EXPECT_TRUE(input_to_entry(std::move(input)).has_value());
  }
}

TEST(InputToEntry, PutsTextsIntoTheirStoredForms) {
  ProcedureInput input = valid_input();
  input.acts[0].modifiers = "k j k";
  input.dismissed_suggestions = {" abcd123 ", "ABCD123", "ABC12", "zzzz999", ""};
  input.dismissed_attention = {"follow_up", "no such key", "rule:written_estimate", "Coding"};
  input.laboratory = "";
  input.adverse_event = false;
  input.adverse_event_type = std::string();
  const std::string upper = "20000000-0000-4000-8000-00000000000A";
  input.tags = {id(10).to_string(), upper};
  Expected<EntryContent, CoreError> read = input_to_entry(std::move(input));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->acts[0].modifiers, (ModifierList{'J', 'K'}));
  EXPECT_EQ(read->dismissed_suggestions, (std::vector<std::string>{"ABCD123", "ZZZZ999"}));
  EXPECT_EQ(read->dismissed_attention,
            (std::vector<AttentionKey>{AttentionKey::follow_up(),
                                       AttentionKey::for_rule(ComplianceRule::writtenEstimate)}));
  EXPECT_EQ(read->laboratory, std::nullopt);
  EXPECT_EQ(read->adverse_event_type, std::nullopt);
  // Upper- and lower-case hexadecimal name the same id.
  EXPECT_EQ(read->tags, (std::vector<crypto::Uuid>{id(10), id(10)}));
}

TEST(InputToEntry, KeepsTheAdverseEventTypeWithoutTheFlag) {
  ProcedureInput input = valid_input();
  input.adverse_event = false;
  Expected<EntryContent, CoreError> read = input_to_entry(std::move(input));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->adverse_event_type, id(8));
}

TEST(CodedActFromInput, ReadsTheCodingOfASimulatedActToo) {
  Expected<CodedAct, ValidationError> act = coded_act_from_input(
      std::nullopt, 1, "\tz\u00a0y z ", AssociationCode::half, LimbSide::right);
  ASSERT_TRUE(act.has_value());
  EXPECT_EQ(*act, (CodedAct{std::nullopt, 1, {'Y', 'Z'}, AssociationCode::half, LimbSide::right}));
  EXPECT_EQ(
      coded_act_from_input(std::nullopt, std::nullopt, "", std::nullopt, std::nullopt)->modifiers,
      ModifierList{});
  Expected<CodedAct, ValidationError> bad =
      coded_act_from_input(0, std::nullopt, "", std::nullopt, std::nullopt);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), ValidationError::kCoding);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
