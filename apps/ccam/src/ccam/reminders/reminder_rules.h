// The reminder rules: which complementary acts and supplements are worth
// suggesting after a billed act, read from a TOML text.
//
// Schema (every table refuses keys it does not declare):
//   top level:      reminders = array of tables (optional: no rules)
//   [[reminders]]:  id = string (required), when = selector (optional),
//                   suggest = selector (required), except = [string] (optional)
//   selector:       codes = [string], chapters = [string], each optional;
//                   inline ({ chapters = [...] }) or as a sub-table.
// Chapter texts are groups of two digits joined by dots ("19.02.03"); codes
// are act codes, trimmed and upper-cased.
//
// Thread rules: parsing is a pure function; a rule list is immutable once
// returned and may be read from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccam/domain/code_error.h"
#include "ccam/domain/codes.h"
#include "expected/expected.h"

namespace ccam {

struct ActVersion;
class Nomenclature;

// A selector as read from the text, before validation.
struct SelectorDto {
  std::vector<std::string> codes;
  std::vector<std::string> chapters;
};

// A [[reminders]] table as read from the text, before validation.
struct ReminderDto {
  std::string id;
  std::optional<SelectorDto> when;
  SelectorDto suggest;
  std::vector<std::string> except;
};

// A set of acts named by code or by chapter. At least one list is
// non-empty.
struct ReminderSelector {
  // In file order, duplicates kept.
  std::vector<ActCode> codes;
  // Chapter codes exactly as written; each covers its chapter and every
  // chapter below it.
  std::vector<std::string> chapters;

  // Whether the selector covers the act `code` whose version in force is
  // `version`: `code` is among `codes`, or a chapter on the path from the
  // version's chapter to its root has a code equal to one of `chapters`.
  // Reads `nomenclature` only during the call.
  bool matches(const Nomenclature& nomenclature, const ActCode& code,
               const ActVersion& version) const;
};

struct ReminderRule {
  std::string id;
  // Absent: every billed act triggers the rule.
  std::optional<ReminderSelector> when;
  ReminderSelector suggest;
  // Acts the rule never proposes, in file order.
  std::vector<ActCode> except;
};

// Why a rules text was refused; the diagnostic is the variant name and its
// value in parentheses, e.g. "DuplicateId(surgery)".
struct ReminderRulesError {
  enum class Kind { Syntax, InvalidCode, InvalidChapter, DuplicateId, EmptySelector };

  Kind kind;
  // Syntax: the reader's message; InvalidChapter: the chapter text;
  // DuplicateId and EmptySelector: the rule's id. Empty for InvalidCode.
  std::string text;
  // InvalidCode only.
  std::optional<CodeError> code_error;

  std::string diagnostic() const;

  friend bool operator==(const ReminderRulesError&, const ReminderRulesError&) = default;
};

// The message with which the caller stops when the rules compiled into the
// core do not load (a defective build), followed by the error's diagnostic.
inline constexpr std::string_view kBundledRemindersInvalid = "the bundled reminders are valid";

// Reads and validates a rules text: the rules in file order, or the first
// error met (all or nothing).
tavrel::Expected<std::vector<ReminderRule>, ReminderRulesError> parse_reminder_rules(
    std::string_view text);

// parse_reminder_rules of the rules text compiled into the core.
tavrel::Expected<std::vector<ReminderRule>, ReminderRulesError> load_reminder_rules();

// The rules text compiled into the core.
std::string_view shipped_reminder_rules_text();

// Validates one selector of the rule `rule_id` (used for EmptySelector):
// EmptySelector when both lists are empty, then InvalidChapter for the first
// bad chapter, then InvalidCode for the first bad code.
tavrel::Expected<ReminderSelector, ReminderRulesError> build_reminder_selector(
    const SelectorDto& selector, std::string_view rule_id);

// parse_act_code of each text in turn, or the CodeError of the first refusal.
tavrel::Expected<std::vector<ActCode>, CodeError> parse_act_codes(
    const std::vector<std::string>& texts);

// Whether `text` is one or more groups of exactly two ASCII digits joined by
// single dots ("19", "19.02.03").
bool is_reminder_chapter_text(std::string_view text);

}  // namespace ccam
