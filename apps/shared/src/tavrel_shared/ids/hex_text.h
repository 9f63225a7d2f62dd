#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tavrel_shared/ids/device_id.h"
#include "tavrel_shared/ids/device_key.h"

// The hexadecimal text forms of device identifiers and keys, used wherever
// one is stored as text (root keys and fields of the `system` document,
// setting keys, the linked-device list). Written in lower case, first byte
// first, high nibble first; read in either case. These forms are frozen by
// the stored data. Pure functions; any thread.
namespace tavrel::ids {

// Two lower-case hexadecimal digits per byte; empty for an empty input.
std::string hex_encode(std::span<const std::uint8_t> bytes);

// The 32-digit text of `id`; also its display form.
std::string device_id_to_hex(const DeviceId& id);

// The id written in `text` when the text is exactly 32 hexadecimal digits of
// either case; none for anything else (another length, surrounding spaces, a
// sign, a non-ASCII byte).
std::optional<DeviceId> parse_device_id(std::string_view text);

// The 64-digit text of `key`.
std::string device_key_to_hex(const DeviceKey& key);

// The key written in `text` when the text is exactly 64 hexadecimal digits of
// either case; none for anything else. The bytes are not checked to be a
// curve point.
std::optional<DeviceKey> parse_device_key(std::string_view text);

}  // namespace tavrel::ids
