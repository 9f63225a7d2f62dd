/*
 * Writes the pairing text as a URL with form-encoded query fields and reads it back, falling back
 * to taking the input as a bare code.
 */
#include "foundation/sync/pairing_text.h"

#include "foundation/url/absolute_url.h"
#include "foundation/url/form_encoding.h"
#include "tavrel_shared/text/white_space.h"

namespace tavrel::core {

std::string pairing_text(std::string_view code, const SyncSettings& settings) {
  std::string out(kPairingPrefix);
  out += "?" + form_encode(kPairingCodeKey) + "=" + form_encode(code);
  if (settings.enabled) {
    out += "&" + form_encode(kPairingSyncKey) + "=1";
    if (settings.relay_address) {
      out += "&" + form_encode(kPairingRelayKey) + "=" + form_encode(*settings.relay_address);
    }
  }
  return out;
}

PairingFields read_pairing_text(std::string_view text) {
  const std::string_view trimmed = text::trim_white_space(text);
  PairingFields fields;
  const auto url = parse_absolute_url(trimmed);
  // A bare code ends here, with sync left false and relay left empty.
  if (!url || url->scheme != kPairingScheme) {
    fields.code = std::string(trimmed);
    return fields;
  }
  fields.code = query_value(*url, kPairingCodeKey).value_or(std::string());
  // A missing key gives an empty optional, which compares unequal to "1" and so reads as false.
  fields.sync = query_value(*url, kPairingSyncKey) == "1";
  fields.relay = query_value(*url, kPairingRelayKey);
  return fields;
}

}  // namespace tavrel::core
