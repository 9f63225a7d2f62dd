#include "modules/procedure_log/domain/attention_key.h"

#include <array>
#include <utility>

#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::procedure_log {
namespace {

using Kind = AttentionKey::Kind;

constexpr std::string_view kRulePrefix = "rule:";

// The stored texts of the plain kinds.
constexpr std::array<std::pair<Kind, std::string_view>, 5> kPlainTexts = {{
    {Kind::actsMissing, "acts_missing"},
    {Kind::overFeeMissing, "over_fee_missing"},
    {Kind::coding, "coding"},
    {Kind::payment, "payment"},
    {Kind::followUp, "follow_up"},
}};

}  // namespace

std::string attention_key_text(const AttentionKey& key) {
  if (const std::optional<ComplianceRule> rule = key.rule()) {
    std::string text(kRulePrefix);
    text.append(stored_name(*rule));
    return text;
  }
  for (const auto& [kind, text] : kPlainTexts) {
    if (kind == key.kind()) return std::string(text);
  }
  return std::string();  // not reached: every plain kind is in the table
}

std::optional<AttentionKey> parse_attention_key(std::string_view text) {
  if (text.starts_with(kRulePrefix)) {
    const std::optional<ComplianceRule> rule =
        parse_compliance_rule(text.substr(kRulePrefix.size()));
    if (!rule) return std::nullopt;
    return AttentionKey::for_rule(*rule);
  }
  for (const auto& [kind, plain] : kPlainTexts) {
    if (plain != text) continue;
    switch (kind) {
      case Kind::actsMissing:
        return AttentionKey::acts_missing();
      case Kind::overFeeMissing:
        return AttentionKey::over_fee_missing();
      case Kind::coding:
        return AttentionKey::coding();
      case Kind::payment:
        return AttentionKey::payment();
      case Kind::followUp:
        return AttentionKey::follow_up();
      case Kind::rule:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace tavrel::core::procedure_log
