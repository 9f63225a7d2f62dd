// The five small value types of the CCAM codes and the parsers that are the
// only way a text or a number becomes one of them.
//
// - ActCode: 7 bytes, four letters A-Z then three digits 0-9, ordered by byte.
// - ActivityCode: 1 to 9.  PhaseCode: 0 to 9.
// - ModifierCode: one byte, '0'-'9' or 'A'-'Z'; as a bit of a ModifierSet,
//   '0'-'9' are bits 0-9 and 'A'-'Z' bits 10-35.
// - AssociationCode: the official association code 1 to 5, held as 0 to 4
//   (principal, half, threeQuarters, specific, separateTime).
//
// Every value type holds only valid values: it can be built only through the
// parsers below (or copied). All functions are pure and thread-safe.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "ccam/domain/code_error.h"
#include "expected/expected.h"

namespace ccam {

class ActCode;
class ActivityCode;
class PhaseCode;
class ModifierCode;
class AssociationCode;

tavrel::Expected<ActCode, CodeError> parse_act_code(std::string_view text);
tavrel::Expected<ModifierCode, CodeError> modifier_code(char32_t c);
tavrel::Expected<ModifierCode, CodeError> parse_modifier_code(std::string_view text);
tavrel::Expected<ActivityCode, CodeError> activity_code(std::uint8_t n);
tavrel::Expected<PhaseCode, CodeError> phase_code(std::uint8_t n);
tavrel::Expected<AssociationCode, CodeError> association_code(std::uint8_t official);
tavrel::Expected<ActivityCode, CodeError> parse_activity_code(std::string_view text);
tavrel::Expected<PhaseCode, CodeError> parse_phase_code(std::string_view text);

// Whether the 7 bytes are four bytes 'A'-'Z' then three bytes '0'-'9' (no
// trimming, no case folding).
bool is_act_code_shape(std::string_view bytes);

// A CCAM act code such as "AAFA001". Ordered by its 7 bytes as unsigned
// numbers, so AAFA001 < AAFA002 < AAGB001 < BAAA001.
class ActCode {
 public:
  // The 7 bytes, as a view into this value (valid while it lives).
  std::string_view text() const { return {bytes_.data(), bytes_.size()}; }
  const std::array<char, 7>& bytes() const { return bytes_; }

  // Builds the code from 7 bytes of the right shape (see is_act_code_shape);
  // none otherwise. No trimming or case folding: this is the check of a code
  // read from a stored snapshot.
  static tavrel::Expected<ActCode, CodeError> from_bytes(std::string_view bytes);

  friend bool operator==(const ActCode&, const ActCode&) = default;
  friend std::strong_ordering operator<=>(const ActCode& a, const ActCode& b) {
    // The bytes are ASCII, so comparing them as char or as unsigned gives the
    // same order.
    return a.text().compare(b.text()) <=> 0;
  }

 private:
  ActCode() = default;
  std::array<char, 7> bytes_{};
};

// An activity of an act: 1 to 9.
class ActivityCode {
 public:
  std::uint8_t value() const { return value_; }
  friend bool operator==(const ActivityCode&, const ActivityCode&) = default;
  friend auto operator<=>(const ActivityCode&, const ActivityCode&) = default;

 private:
  friend tavrel::Expected<ActivityCode, CodeError> activity_code(std::uint8_t n);
  explicit ActivityCode(std::uint8_t v) : value_(v) {}
  std::uint8_t value_;
};

// A phase of an activity: 0 to 9.
class PhaseCode {
 public:
  std::uint8_t value() const { return value_; }
  friend bool operator==(const PhaseCode&, const PhaseCode&) = default;
  friend auto operator<=>(const PhaseCode&, const PhaseCode&) = default;

 private:
  friend tavrel::Expected<PhaseCode, CodeError> phase_code(std::uint8_t n);
  explicit PhaseCode(std::uint8_t v) : value_(v) {}
  std::uint8_t value_;
};

// A modifier: one ASCII digit or upper-case letter, ordered by byte value.
class ModifierCode {
 public:
  // The character, '0'-'9' or 'A'-'Z'.
  char value() const { return value_; }
  // The bit of this modifier in a ModifierSet: '0'-'9' give 0-9, 'A'-'Z' 10-35.
  unsigned bit() const {
    return value_ <= '9' ? static_cast<unsigned>(value_ - '0')
                         : static_cast<unsigned>(value_ - 'A') + 10;
  }
  // The modifier of a bit. REQUIRES: bit < 36.
  static ModifierCode from_bit(unsigned bit) {
    return ModifierCode(bit < 10 ? static_cast<char>('0' + bit)
                                 : static_cast<char>('A' + (bit - 10)));
  }
  friend bool operator==(const ModifierCode&, const ModifierCode&) = default;
  friend auto operator<=>(const ModifierCode&, const ModifierCode&) = default;

 private:
  friend tavrel::Expected<ModifierCode, CodeError> modifier_code(char32_t c);
  explicit ModifierCode(char v) : value_(v) {}
  char value_;
};

// An association code, held as 0 to 4 for the official codes 1 to 5.
class AssociationCode {
 public:
  // 0 to 4.
  std::uint8_t value() const { return value_; }
  // The official code, 1 to 5.
  std::uint8_t official() const { return static_cast<std::uint8_t>(value_ + 1); }
  friend bool operator==(const AssociationCode&, const AssociationCode&) = default;
  friend auto operator<=>(const AssociationCode&, const AssociationCode&) = default;

 private:
  friend tavrel::Expected<AssociationCode, CodeError> association_code(std::uint8_t official);
  explicit AssociationCode(std::uint8_t v) : value_(v) {}
  std::uint8_t value_;
};

// The 7 characters of the code.
std::string act_code_text(const ActCode& code);
// The diagnostic text "ActCode(" + the 7 characters + ")".
std::string act_code_debug(const ActCode& code);

}  // namespace ccam
