#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/errors/core_error_code.h"

namespace tavrel::core {

// The domain validation failure. The order is fixed (the value is held as
// one byte).
enum class ValidationError : std::uint8_t {
  kAmount = 0,
  kDuration = 1,
  kDate = 2,
  kTemplateName = 3,
  kLabelRequired = 4,
  kLabelTooLong = 5,
  kActCodeRequired = 6,
  kActCodeTooLong = 7,
  kActsOnlyOnSurgeryTypes = 8,
  kColorOnlyOnTags = 9,
  kCoding = 10,
  kProfileCombination = 11,
  kTooManyActs = 12,
  kRedevance = 13,
  kEngagement = 14,
  kPayment = 15,
  kPaymentDelay = 16,
};

// The fixed English message of `error`; the view refers to static storage.
std::string_view validation_error_message(ValidationError error);

// The CoreErrorCode that `error` becomes inside a procedure-log failure.
CoreErrorCode validation_error_code(ValidationError error);

}  // namespace tavrel::core
