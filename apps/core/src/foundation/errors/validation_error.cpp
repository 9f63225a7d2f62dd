#include "foundation/errors/validation_error.h"

namespace tavrel::core {

std::string_view validation_error_message(ValidationError error) {
  switch (error) {
    case ValidationError::kAmount:
      return "the amount must be between 0 and 1,000,000 €";
    case ValidationError::kDuration:
      return "the duration must be between 1 minute and 24 hours";
    case ValidationError::kDate:
      return "the date is out of the supported range";
    case ValidationError::kTemplateName:
      return "the template name is required";
    case ValidationError::kLabelRequired:
      return "the label is required";
    case ValidationError::kLabelTooLong:
      return "the label is too long";
    case ValidationError::kActCodeRequired:
      return "the act code is required";
    case ValidationError::kActCodeTooLong:
      return "the act code is too long";
    case ValidationError::kActsOnlyOnSurgeryTypes:
      return "only surgery types can carry acts";
    case ValidationError::kColorOnlyOnTags:
      return "only tags can carry a color";
    case ValidationError::kCoding:
      return "the activity, phase, modifier or association code is invalid";
    case ValidationError::kProfileCombination:
      return "this specialty, sector and contract cannot be combined";
    case ValidationError::kTooManyActs:
      return "a simulation holds too many acts";
    case ValidationError::kRedevance:
      return "the redevance must be between 0 % and 100 %, with distinct change dates";
    case ValidationError::kEngagement:
      return "the engagement rates must be between 0 % and 100 %, with distinct start dates";
    case ValidationError::kPayment:
      return "a payment needs an amount above 0, a unique id and a reference of at most 80 "
             "characters";
    case ValidationError::kPaymentDelay:
      return "the payment delay must be between 0 and 365 days";
  }
  return "the date is out of the supported range";
}

CoreErrorCode validation_error_code(ValidationError error) {
  switch (error) {
    case ValidationError::kAmount:
      return CoreErrorCode::invalidAmount;
    case ValidationError::kDuration:
      return CoreErrorCode::invalidDuration;
    case ValidationError::kDate:
      return CoreErrorCode::invalidDate;
    case ValidationError::kTemplateName:
      return CoreErrorCode::templateNameRequired;
    case ValidationError::kLabelRequired:
      return CoreErrorCode::catalogLabelRequired;
    case ValidationError::kLabelTooLong:
    case ValidationError::kActCodeTooLong:
      return CoreErrorCode::catalogValueTooLong;
    case ValidationError::kActCodeRequired:
      return CoreErrorCode::catalogCodeRequired;
    case ValidationError::kCoding:
      return CoreErrorCode::invalidActCoding;
    case ValidationError::kProfileCombination:
      return CoreErrorCode::unsupportedBillingProfile;
    case ValidationError::kActsOnlyOnSurgeryTypes:
    case ValidationError::kColorOnlyOnTags:
    case ValidationError::kTooManyActs:
    case ValidationError::kRedevance:
    case ValidationError::kEngagement:
    case ValidationError::kPayment:
    case ValidationError::kPaymentDelay:
      return CoreErrorCode::invalidInput;
  }
  return CoreErrorCode::invalidInput;
}

}  // namespace tavrel::core
