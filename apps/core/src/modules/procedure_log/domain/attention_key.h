#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// The key of a to-do (attention) item of one procedure: one of five plain
// kinds, or a compliance rule. There are 13 distinct keys. Plain value type.
class AttentionKey {
 public:
  // In this order; the order is frozen.
  enum class Kind : std::uint8_t {
    actsMissing = 0,
    overFeeMissing = 1,
    coding = 2,
    rule = 3,
    payment = 4,
    followUp = 5,
  };

  static constexpr AttentionKey acts_missing() { return AttentionKey(Kind::actsMissing); }
  static constexpr AttentionKey over_fee_missing() { return AttentionKey(Kind::overFeeMissing); }
  static constexpr AttentionKey coding() { return AttentionKey(Kind::coding); }
  static constexpr AttentionKey payment() { return AttentionKey(Kind::payment); }
  static constexpr AttentionKey follow_up() { return AttentionKey(Kind::followUp); }
  static constexpr AttentionKey for_rule(ComplianceRule rule) { return AttentionKey(rule); }

  constexpr Kind kind() const { return kind_; }
  // The rule of a rule key; none for the plain kinds.
  constexpr std::optional<ComplianceRule> rule() const {
    return kind_ == Kind::rule ? std::optional<ComplianceRule>(rule_) : std::nullopt;
  }
  // Whether a user may dismiss the item on a procedure: coding, follow-up and
  // every rule key. The other kinds are never stored as dismissed.
  constexpr bool dismissable() const {
    return kind_ == Kind::coding || kind_ == Kind::followUp || kind_ == Kind::rule;
  }

  // Equal kinds, and for rule keys the same rule.
  friend bool operator==(const AttentionKey&, const AttentionKey&) = default;

 private:
  constexpr explicit AttentionKey(Kind kind) : kind_(kind) {}
  constexpr explicit AttentionKey(ComplianceRule rule) : kind_(Kind::rule), rule_(rule) {}

  Kind kind_;
  // Always overFeeOnC2S for the plain kinds, so that equality ignores it.
  ComplianceRule rule_ = ComplianceRule::overFeeOnC2S;
};

// The stored text of `key`: "acts_missing", "over_fee_missing", "coding",
// "payment", "follow_up", or "rule:" followed by the rule's stored name
// (stored_names.h). Frozen by the stored data. Cannot fail.
std::string attention_key_text(const AttentionKey& key);

// The key whose stored text `text` equals exactly; none for any other text
// (another letter case, "rule:" alone or followed by a plain kind's text, a
// rule name without the prefix). Cannot fail.
std::optional<AttentionKey> parse_attention_key(std::string_view text);

}  // namespace tavrel::core::procedure_log
