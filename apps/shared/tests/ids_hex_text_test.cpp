/*
 * Checks the hexadecimal text of ids and keys in both directions, the refusal of malformed texts,
 * and the byte order of DeviceId. Each test builds its own values from fixed bytes, so none
 * depends on another having run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::ids {
namespace {

// Bytes 0 to 15 in order: each position holds a different value, so a moved or skipped byte
// changes the text.
DeviceId counting_id() {
  DeviceId::Bytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return DeviceId(bytes);
}

TEST(DeviceIdText, WritesLowerCaseAndReadsEitherCase) {
  const DeviceId id = counting_id();
  EXPECT_EQ(device_id_to_hex(id), "000102030405060708090a0b0c0d0e0f");
  EXPECT_EQ(parse_device_id("000102030405060708090a0b0c0d0e0f"), id);
  EXPECT_EQ(parse_device_id("000102030405060708090A0B0C0D0E0F"), id);

  // High nibble first, every digit value both ways.
  DeviceId::Bytes high{};
  // 0xA5 and 0x5A mirror each other at the two ends, so writing the low nibble first would give
  // "5a...a5" and fail.
  high.fill(0xFF);
  high[0] = 0xA5;
  high[15] = 0x5A;
  EXPECT_EQ(device_id_to_hex(DeviceId(high)), "a5ffffffffffffffffffffffffffff5a");
  EXPECT_EQ(parse_device_id("a5fFffffffffffffffffffffffffff5A"), DeviceId(high));
}

TEST(DeviceIdText, RefusesAnythingButExactlyThirtyTwoDigits) {
  const std::string good = "000102030405060708090a0b0c0d0e0f";
  struct Case {
    const char* name;
    std::string text;
  };
  // Apart from the empty, 31-digit and 33-digit cases, every text is exactly 32 bytes long, so it
  // passes the length check and must be refused for one of its characters.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"31 digits", good.substr(1)},
      {"33 digits", good + "0"},
      {"leading space", " " + good.substr(1)},
      {"trailing space", good.substr(1) + " "},
      {"plus sign", "+" + good.substr(1)},
      {"minus sign", good.substr(0, 31) + "-"},
      {"letter after f", "g" + good.substr(1)},
      {"hyphenated uuid form", "00010203-0405-0607-0809-0a0b0c0d"},
      {"non-ASCII byte", good.substr(0, 30) + "\xC3\xA9"},
      {"NUL byte", good.substr(0, 31) + std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_device_id(c.text), std::nullopt) << c.name;
  }
}

TEST(DeviceKeyText, RoundTripsAnySixtyFourDigitsWithoutCheckingTheCurve) {
  // All 0xFF is no valid Ed25519 point encoding; the text form still holds it.
  DeviceKey::Bytes bytes{};
  bytes.fill(0xFF);
  const std::string text(64, 'f');
  EXPECT_EQ(device_key_to_hex(DeviceKey(bytes)), text);
  EXPECT_EQ(parse_device_key(text), DeviceKey(bytes));
  EXPECT_EQ(parse_device_key(std::string(64, 'F')), DeviceKey(bytes));

  EXPECT_EQ(parse_device_key(std::string(63, 'f')), std::nullopt);
  EXPECT_EQ(parse_device_key(std::string(65, 'f')), std::nullopt);
  EXPECT_EQ(parse_device_key(std::string(32, 'f')), std::nullopt) << "an id is no key";
  EXPECT_EQ(parse_device_id(text), std::nullopt) << "a key is no id";
  // The length is right and only the last character is wrong, so the digit check has to reach the
  // end of the text.
  EXPECT_EQ(parse_device_key(std::string(63, 'f') + "x"), std::nullopt);
}

TEST(HexEncode, WritesTwoLowerCaseDigitsPerByte) {
  const std::array<std::uint8_t, 2> bytes = {0x0A, 0xFF};
  EXPECT_EQ(hex_encode(bytes), "0aff");
  EXPECT_EQ(hex_encode({}), "");
}

TEST(DeviceId, OrdersByteByByteFromTheFirstByte) {
  DeviceId::Bytes low{};
  // The smaller id has the largest value in its last byte and the larger one only 1 in its first,
  // so a comparison starting from the last byte would order them the other way round.
  low[15] = 0xFF;
  DeviceId::Bytes high{};
  high[0] = 0x01;
  EXPECT_LT(DeviceId(low), DeviceId(high));
  EXPECT_LT(DeviceId(), DeviceId(low));
}

}  // namespace
}  // namespace tavrel::ids
