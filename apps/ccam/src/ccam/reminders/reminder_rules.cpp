/*
 * Turns a TOML text into validated reminder rules in two stages. The readers first walk the parsed
 * tree into plain DTOs, checking key names and value types and reporting failures as message
 * strings. parse_reminder_rules then checks ids, chapters and act codes and builds the rules. The
 * whole text passes the first stage before the second begins, so a schema error in the last
 * reminder is reported ahead of a duplicate id in the first ones.
 */
#include "ccam/reminders/reminder_rules.h"

#include <toml++/toml.h>

#include <set>

namespace ccam {

namespace embedded {
// `extern` is needed because a const at namespace scope otherwise has internal linkage and would
// not refer to the definition elsewhere. The size comes separately, so the text's length does not
// depend on a terminator.
extern const char kReminderRulesText[];
extern const std::size_t kReminderRulesTextSize;
}  // namespace embedded

namespace {

using Kind = ReminderRulesError::Kind;

// For the kinds described by a text; refused act codes go through invalid_code, which carries the
// CodeError instead and leaves the text empty.
tavrel::Unexpected<ReminderRulesError> fail(Kind kind, std::string text) {
  return tavrel::make_unexpected(ReminderRulesError{kind, std::move(text), std::nullopt});
}

tavrel::Unexpected<ReminderRulesError> invalid_code(CodeError error) {
  return tavrel::make_unexpected(ReminderRulesError{Kind::InvalidCode, {}, std::move(error)});
}

// Schema errors are reported like the reader's own: a message with the
// position of the offending node.
std::string at(const toml::node& node, std::string_view message) {
  const toml::source_position begin = node.source().begin;
  return std::string(message) + " (line " + std::to_string(begin.line) + ", column " +
         std::to_string(begin.column) + ")";
}

using SchemaResult = tavrel::Expected<void, std::string>;

// Appends to `out` item by item, so a failure can leave it partly filled; the callers then give up
// the whole DTO. An empty array is accepted.
SchemaResult read_string_array(const toml::node& node, std::string_view key,
                               std::vector<std::string>& out) {
  const toml::array* array = node.as_array();
  if (array == nullptr)
    return tavrel::make_unexpected(
        at(node, "'" + std::string(key) + "' must be an array of strings"));
  for (const toml::node& item : *array) {
    // No conversion takes place: an unquoted 19 is an integer and is refused, while "19" is
    // accepted.
    const toml::value<std::string>* text = item.as_string();
    if (text == nullptr) {
      return tavrel::make_unexpected(
          at(item, "every item of '" + std::string(key) + "' must be a string"));
    }
    out.push_back(text->get());
  }
  return {};
}

SchemaResult read_selector(const toml::node& node, std::string_view key, SelectorDto& out) {
  const toml::table* table = node.as_table();
  if (table == nullptr) {
    return tavrel::make_unexpected(at(node, "'" + std::string(key) + "' must be a table"));
  }
  // A toml++ table iterates in key order, not file order, so when several keys are wrong the error
  // reported is that of the key sorting first.
  for (const auto& [name, value] : *table) {
    SchemaResult read;
    if (name == "codes") {
      read = read_string_array(value, "codes", out.codes);
    } else if (name == "chapters") {
      read = read_string_array(value, "chapters", out.chapters);
    } else {
      return tavrel::make_unexpected(
          at(value, "unknown key '" + std::string(name.str()) + "' in a selector"));
    }
    if (!read) return read;
  }
  return {};
}

SchemaResult read_reminder(const toml::node& node, ReminderDto& out) {
  const toml::table* table = node.as_table();
  if (table == nullptr) return tavrel::make_unexpected(at(node, "each reminder must be a table"));
  // The flags tell a missing key from one present with an empty value: id = "" passes here, a
  // reminder without `id` does not.
  bool has_id = false;
  bool has_suggest = false;
  for (const auto& [name, value] : *table) {
    // Stays default-constructed in the `id` branch, which must count as success for the check
    // after the chain.
    SchemaResult read;
    if (name == "id") {
      const toml::value<std::string>* id = value.as_string();
      if (id == nullptr) return tavrel::make_unexpected(at(value, "'id' must be a string"));
      out.id = id->get();
      has_id = true;
    } else if (name == "when") {
      // Engaged before reading, so that `when = {}` remains distinct from no `when` at all. The
      // empty table is later refused as EmptySelector, whereas an absent one makes the rule apply
      // to every billed act.
      out.when.emplace();
      read = read_selector(value, "when", *out.when);
    } else if (name == "suggest") {
      read = read_selector(value, "suggest", out.suggest);
      has_suggest = true;
    } else if (name == "except") {
      read = read_string_array(value, "except", out.except);
    } else {
      return tavrel::make_unexpected(
          at(value, "unknown key '" + std::string(name.str()) + "' in a reminder"));
    }
    if (!read) return read;
  }
  if (!has_id) return tavrel::make_unexpected(at(node, "a reminder has no 'id'"));
  if (!has_suggest) return tavrel::make_unexpected(at(node, "a reminder has no 'suggest'"));
  return {};
}

tavrel::Expected<std::vector<ReminderDto>, std::string> read_document(std::string_view text) {
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const toml::source_position begin = error.source().begin;
    return tavrel::make_unexpected(std::string(error.description()) + " (line " +
                                   std::to_string(begin.line) + ", column " +
                                   std::to_string(begin.column) + ")");
  } catch (const std::exception& error) {
    return tavrel::make_unexpected(std::string(error.what()));
  }
  std::vector<ReminderDto> reminders;
  // A document without keys skips the loop and yields an empty list, which is a success.
  for (const auto& [name, value] : document) {
    if (name != "reminders") {
      return tavrel::make_unexpected(
          at(value, "unknown top-level key '" + std::string(name.str()) + "'"));
    }
    const toml::array* array = value.as_array();
    if (array == nullptr) {
      return tavrel::make_unexpected(at(value, "'reminders' must be an array of tables"));
    }
    for (const toml::node& item : *array) {
      ReminderDto dto;
      auto read = read_reminder(item, dto);
      if (!read) return tavrel::make_unexpected(std::move(read).error());
      reminders.push_back(std::move(dto));
    }
  }
  return reminders;
}

}  // namespace

std::string ReminderRulesError::diagnostic() const {
  switch (kind) {
    case Kind::Syntax:
      return "Syntax(" + text + ")";
    case Kind::InvalidCode: {
      // Falls back to an empty CodeError, so an InvalidCode error built without one can still be
      // printed.
      const CodeError error = code_error.value_or(CodeError{});
      return "InvalidCode(CodeError { value: " + error.value +
             ", field: " + std::string(error.field) + " })";
    }
    case Kind::InvalidChapter:
      return "InvalidChapter(" + text + ")";
    case Kind::DuplicateId:
      return "DuplicateId(" + text + ")";
    case Kind::EmptySelector:
      return "EmptySelector(" + text + ")";
  }
  // Reached only when `kind` holds a value outside the enumerators.
  return "Unknown(" + text + ")";
}

// n groups take 3n - 1 characters, so the length modulo 3 must be 2, which also refuses the empty
// text. "19.02.03" has 8 characters, with dots at indexes 2 and 5, where i % 3 is 2.
bool is_reminder_chapter_text(std::string_view text) {
  // Groups "dd" joined by single dots: length 2, 5, 8, ...
  if (text.size() % 3 != 2) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i % 3 == 2) {
      if (c != '.') return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

tavrel::Expected<std::vector<ActCode>, CodeError> parse_act_codes(
    const std::vector<std::string>& texts) {
  std::vector<ActCode> codes;
  codes.reserve(texts.size());
  for (const std::string& text : texts) {
    auto code = parse_act_code(text);
    if (!code) return tavrel::make_unexpected(std::move(code).error());
    codes.push_back(*code);
  }
  return codes;
}

tavrel::Expected<ReminderSelector, ReminderRulesError> build_reminder_selector(
    const SelectorDto& selector, std::string_view rule_id) {
  if (selector.codes.empty() && selector.chapters.empty()) {
    return fail(Kind::EmptySelector, std::string(rule_id));
  }
  // Chapters are checked for form only, not for existence in a nomenclature. They go first: a
  // selector with chapter "1" and a bad code is refused as InvalidChapter.
  for (const std::string& chapter : selector.chapters) {
    if (!is_reminder_chapter_text(chapter)) return fail(Kind::InvalidChapter, chapter);
  }
  auto codes = parse_act_codes(selector.codes);
  if (!codes) return invalid_code(std::move(codes).error());
  // The chapter texts are copied unchanged because ReminderSelector::matches compares them for
  // equality with chapter codes.
  return ReminderSelector{std::move(*codes), selector.chapters};
}

tavrel::Expected<std::vector<ReminderRule>, ReminderRulesError> parse_reminder_rules(
    std::string_view text) {
  auto dtos = read_document(text);
  if (!dtos) return fail(Kind::Syntax, std::move(dtos).error());

  std::vector<ReminderRule> rules;
  std::set<std::string> ids;
  for (const ReminderDto& dto : *dtos) {
    // Ids are compared exactly, so "a" and "A" are two rules. The test comes before the selectors,
    // so a repeated id is reported even when the rule has other errors.
    if (!ids.insert(dto.id).second) return fail(Kind::DuplicateId, dto.id);
    ReminderRule rule;
    rule.id = dto.id;
    if (dto.when) {
      auto when = build_reminder_selector(*dto.when, dto.id);
      // The error already has the right type and passes through, unlike the bare CodeError from
      // `except` below, which needs wrapping.
      if (!when) return tavrel::make_unexpected(std::move(when).error());
      rule.when = std::move(*when);
    }
    auto suggest = build_reminder_selector(dto.suggest, dto.id);
    if (!suggest) return tavrel::make_unexpected(std::move(suggest).error());
    rule.suggest = std::move(*suggest);
    // Unlike a selector, `except` may be empty: the rule then excludes nothing.
    auto except = parse_act_codes(dto.except);
    if (!except) return invalid_code(std::move(except).error());
    rule.except = std::move(*except);
    rules.push_back(std::move(rule));
  }
  return rules;
}

std::string_view shipped_reminder_rules_text() {
  return std::string_view(embedded::kReminderRulesText, embedded::kReminderRulesTextSize);
}

// The compiled-in text gets the same checks as any other; a failure is returned for the caller to
// handle.
tavrel::Expected<std::vector<ReminderRule>, ReminderRulesError> load_reminder_rules() {
  return parse_reminder_rules(shipped_reminder_rules_text());
}

}  // namespace ccam
