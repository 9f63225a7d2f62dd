#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/plain_decimal.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::procedure_log {
namespace {

// One enumeration seen through its numbers: the stored names expected for
// values 0, 1, ..., its printer and its parser.
struct NameTable {
  const char* enumeration;
  std::vector<std::string_view> names;
  std::function<std::string_view(int)> print;
  std::function<std::optional<int>(std::string_view)> parse;
};

template <class E>
NameTable table(const char* enumeration, std::vector<std::string_view> names,
                std::optional<E> (*parser)(std::string_view)) {
  return {enumeration, std::move(names),
          [](int value) { return stored_name(static_cast<E>(value)); },
          [parser](std::string_view text) -> std::optional<int> {
            const std::optional<E> value = parser(text);
            if (!value) return std::nullopt;
            return static_cast<int>(*value);
          }};
}

std::vector<NameTable> name_tables() {
  return {
      table<Laterality>("Laterality", {"left", "right", "bilateral"}, parse_laterality),
      table<Sex>("Sex", {"male", "female"}, parse_sex),
      table<Satisfaction>(
          "Satisfaction",
          {"very_dissatisfied", "dissatisfied", "neutral", "satisfied", "very_satisfied"},
          parse_satisfaction),
      table<CatalogKind>(
          "CatalogKind",
          {"pathology", "surgery_type", "laboratory", "codification", "tag", "adverse_event_type"},
          parse_catalog_kind),
      table<TagColor>("TagColor",
                      {"blue", "teal", "green", "amber", "orange", "red", "pink", "purple", "gray"},
                      parse_tag_color),
      table<AdverseEventSeverity>("AdverseEventSeverity",
                                  {"minor", "moderate", "major", "critical"},
                                  parse_adverse_event_severity),
      table<PostOpOutcome>("PostOpOutcome", {"uneventful", "complications"}, parse_post_op_outcome),
      table<Beneficiary>("Beneficiary", {"standard", "c2s", "ame"}, parse_beneficiary),
      table<OverFeeReason>("OverFeeReason",
                           {"patient_requirement", "outside_care_pathway", "free_fees"},
                           parse_over_fee_reason),
      table<PaymentKind>("PaymentKind", {"ccam", "over_fee", "other"}, parse_payment_kind),
      table<LimbSide>("LimbSide", {"left", "right"}, parse_limb_side),
      table<Specialty>(
          "Specialty",
          {"surgery_obstetrics", "anesthesia", "pediatrics", "general_practice", "other"},
          parse_specialty),
      table<ConventionSector>(
          "ConventionSector",
          {"sector_1", "sector_1_permanent_overfee", "sector_2", "not_contracted"},
          parse_convention_sector),
      table<PracticeOption>("PracticeOption", {"none", "optam", "optam_co"}, parse_practice_option),
      table<ComplianceRule>(
          "ComplianceRule",
          {"over_fee_on_c2s", "over_fee_in_emergency", "free_fees_in_sector_1",
           "reason_missing_in_sector_1", "particular_requirement", "outside_care_pathway",
           "written_estimate", "over_fee_above_reference"},
          parse_compliance_rule),
  };
}

TEST(StoredNames, EveryValuePrintsItsNameAndReadsBack) {
  for (const NameTable& t : name_tables()) {
    for (int value = 0; value < static_cast<int>(t.names.size()); ++value) {
      EXPECT_EQ(t.print(value), t.names[value]) << t.enumeration << " " << value;
      EXPECT_EQ(t.parse(t.names[value]), value) << t.enumeration << " " << t.names[value];
    }
    // A number past the last value (bad data cast in) prints as nothing.
    EXPECT_EQ(t.print(static_cast<int>(t.names.size())), "") << t.enumeration;
  }
}

TEST(StoredNames, OnlyTheExactBytesOfANameRead) {
  // Variants of every name: letter case, surrounding space, an empty text.
  for (const NameTable& t : name_tables()) {
    EXPECT_EQ(t.parse(""), std::nullopt) << t.enumeration;
    for (const std::string_view name : t.names) {
      std::string capital(name);
      capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
      for (const std::string& variant :
           {capital, " " + std::string(name), std::string(name) + " ", std::string(name) + "\n"}) {
        EXPECT_EQ(t.parse(variant), std::nullopt) << t.enumeration << " '" << variant << "'";
      }
    }
  }
  EXPECT_EQ(parse_laterality("gauche"), std::nullopt);
  EXPECT_EQ(parse_tag_color("grey"), std::nullopt);
  EXPECT_EQ(parse_tag_color("gray"), TagColor::gray);
  EXPECT_EQ(parse_catalog_kind("surgeryType"), std::nullopt) << "bridge spelling";
  EXPECT_EQ(parse_beneficiary("c2S"), std::nullopt);
  EXPECT_EQ(parse_practice_option("optam_aco"), std::nullopt)
      << "only the billing profile code reads the older spelling";
}

TEST(AssociationCode, StoresTheOfficialCodeOneToFive) {
  for (int official = 1; official <= 5; ++official) {
    const std::optional<AssociationCode> code = association_from_stored_code(official);
    ASSERT_TRUE(code.has_value()) << official;
    EXPECT_EQ(static_cast<int>(*code), official - 1);
    EXPECT_EQ(association_stored_code(*code), official);
  }
  EXPECT_EQ(association_from_stored_code(1), AssociationCode::principal);
  EXPECT_EQ(association_from_stored_code(5), AssociationCode::separateTime);
  for (const std::int64_t bad :
       {std::int64_t{0}, std::int64_t{6}, std::int64_t{-1}, std::int64_t{256 + 1}, INT64_MIN}) {
    EXPECT_EQ(association_from_stored_code(bad), std::nullopt) << bad;
  }
}

std::vector<AttentionKey> all_attention_keys() {
  std::vector<AttentionKey> keys = {AttentionKey::acts_missing(), AttentionKey::over_fee_missing(),
                                    AttentionKey::coding(), AttentionKey::payment(),
                                    AttentionKey::follow_up()};
  for (int rule = 0; rule < 8; ++rule) {
    keys.push_back(AttentionKey::for_rule(static_cast<ComplianceRule>(rule)));
  }
  return keys;
}

TEST(AttentionKeyText, ThirteenDistinctKeysRoundTrip) {
  const std::vector<AttentionKey> keys = all_attention_keys();
  std::vector<std::string> texts;
  for (const AttentionKey& key : keys) {
    const std::string text = attention_key_text(key);
    EXPECT_EQ(parse_attention_key(text), key) << text;
    texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "two keys share a text";
  EXPECT_EQ(texts.size(), 13u);

  EXPECT_EQ(attention_key_text(AttentionKey::acts_missing()), "acts_missing");
  EXPECT_EQ(attention_key_text(AttentionKey::over_fee_missing()), "over_fee_missing");
  EXPECT_EQ(attention_key_text(AttentionKey::follow_up()), "follow_up");
  EXPECT_EQ(attention_key_text(AttentionKey::for_rule(ComplianceRule::writtenEstimate)),
            "rule:written_estimate");
  EXPECT_EQ(attention_key_text(AttentionKey::for_rule(ComplianceRule::overFeeOnC2S)),
            "rule:over_fee_on_c2s");
  // Stored order: coding, then follow_up, then every rule key.
  EXPECT_LT(attention_key_text(AttentionKey::coding()),
            attention_key_text(AttentionKey::follow_up()));
  EXPECT_LT(attention_key_text(AttentionKey::follow_up()),
            attention_key_text(AttentionKey::for_rule(ComplianceRule::freeFeesInSector1)));
}

TEST(AttentionKeyText, RefusesTextsThatAreNotAKey) {
  for (const char* text : {"rule:", "rule:coding", "rule:Written_estimate",
                           "rule: written_estimate", "written_estimate", "Coding", "coding ",
                           "rule", "", "RULE:written_estimate", "rule:written_estimate:x"}) {
    EXPECT_EQ(parse_attention_key(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(AttentionKey, OnlyCodingFollowUpAndRulesAreDismissable) {
  for (const AttentionKey& key : all_attention_keys()) {
    const bool expected = key.kind() == AttentionKey::Kind::coding ||
                          key.kind() == AttentionKey::Kind::followUp ||
                          key.kind() == AttentionKey::Kind::rule;
    EXPECT_EQ(key.dismissable(), expected) << attention_key_text(key);
  }
  EXPECT_NE(AttentionKey::for_rule(ComplianceRule::writtenEstimate),
            AttentionKey::for_rule(ComplianceRule::outsideCarePathway));
  EXPECT_EQ(AttentionKey::coding().rule(), std::nullopt);
}

TEST(ModifierList, ReadsCodesSkippingWhiteSpace) {
  struct Case {
    const char* name;
    std::string text;
    ModifierList expected;
  };
  const std::vector<Case> cases = {
      {"lower-case letters with spaces", "a b  c", {'A', 'B', 'C'}},
      {"order and repeats kept", "JAJ", {'J', 'A', 'J'}},
      {"digits", "7 9", {'7', '9'}},
      {"Unicode white space skipped",
       "\xC2\xA0"
       "f\xE3\x80\x80g\t",
       {'F', 'G'}},
      {"empty", "", {}},
      {"only spaces", " \n ", {}},
  };
  for (const Case& c : cases) {
    const auto read = parse_modifier_list(c.text);
    ASSERT_TRUE(read.has_value()) << c.name;
    EXPECT_EQ(*read, c.expected) << c.name;
  }
}

TEST(ModifierList, RefusesAnyOtherCharacterWithTheCodingError) {
  for (const char* text : {"A-B", "A,B", "\xC3\xA9",  // é
                           "A\xFF", "\xE2\x80\x8B",   // zero-width space is no white space
                           "A_"}) {
    const auto read = parse_modifier_list(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error(), ValidationError::kCoding);
  }
}

TEST(ModifierList, WritesAndSortsCodes) {
  EXPECT_EQ(modifier_text({'J', 'A', 'J'}), "JAJ");
  EXPECT_EQ(modifier_text({}), "");
  EXPECT_EQ(sorted_modifiers({'J', 'A', 'J'}), (ModifierList{'A', 'J'}));
  EXPECT_EQ(sorted_modifiers({'Z', '7', 'A'}), (ModifierList{'7', 'A', 'Z'}));
}

TEST(PlainDecimal, AcceptsOnlyTheCanonicalFormsInRange) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> rate;
    std::optional<std::uint16_t> plain;
  };
  const std::vector<Case> cases = {
      {"0", 0, 0},
      {"10000", 10000, 10000},
      {"9999", 9999, 9999},
      {"10001", std::nullopt, 10001},
      {"65535", std::nullopt, 65535},
      {"65536", std::nullopt, std::nullopt},
      {"99999", std::nullopt, std::nullopt},
      {"100000", std::nullopt, std::nullopt},
      {"00", std::nullopt, std::nullopt},
      {"0100", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {"-5", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {" 5", std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt},
      {"5.0", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_rate(c.text), c.rate) << "'" << c.text << "'";
    EXPECT_EQ(parse_plain_u16(c.text), c.plain) << "'" << c.text << "'";
  }
  EXPECT_EQ(plain_decimal(0), "0");
  EXPECT_EQ(plain_decimal(1250), "1250");
}

}  // namespace
}  // namespace tavrel::core::procedure_log
