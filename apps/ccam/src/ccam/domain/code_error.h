#pragma once

#include <string>
#include <string_view>

namespace ccam {

// The names of the kinds of code, as a CodeError carries them. Fixed texts.
inline constexpr std::string_view kActCodeField = "act code";
inline constexpr std::string_view kActivityCodeField = "activity code";
inline constexpr std::string_view kPhaseCodeField = "phase code";
inline constexpr std::string_view kModifierCodeField = "modifier code";
inline constexpr std::string_view kAssociationCodeField = "association code";

// The failure of every nomenclature code parser: what was refused and the kind
// of code that was expected. `value` is the input as received for a malformed
// text, or the normalised number or character when only the range check
// failed. `field` is one of the k*Field texts above (static storage).
struct CodeError {
  std::string value;
  std::string_view field;

  friend bool operator==(const CodeError&, const CodeError&) = default;
};

}  // namespace ccam
