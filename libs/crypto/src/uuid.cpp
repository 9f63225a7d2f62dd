#include "crypto/uuid.h"

#include <algorithm>
#include <chrono>

#include "crypto/random.h"

namespace crypto {
namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";
constexpr std::size_t kHyphenatedSize = 36;
constexpr std::size_t kHexSize = 32;
// Positions of the hyphens in the 8-4-4-4-12 form.
constexpr std::size_t kHyphens[] = {8, 13, 18, 23};

constexpr std::uint64_t kCounterLimit = std::uint64_t{1} << 42;
constexpr std::uint64_t kCounterSeedMask = (std::uint64_t{1} << 41) - 1;
constexpr std::int64_t kMaxTimestampMs = (std::int64_t{1} << 48) - 1;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly 32 hexadecimal digits, skipping nothing.
std::optional<Uuid> parse_hex(std::string_view digits) {
  if (digits.size() != kHexSize) return std::nullopt;
  Uuid::Bytes bytes{};
  for (std::size_t i = 0; i < Uuid::kSize; ++i) {
    const int high = hex_value(digits[2 * i]);
    const int low = hex_value(digits[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return Uuid(bytes);
}

// Reads the 36-character 8-4-4-4-12 form.
std::optional<Uuid> parse_hyphenated(std::string_view text) {
  if (text.size() != kHyphenatedSize) return std::nullopt;
  std::string digits;
  digits.reserve(kHexSize);
  std::size_t next_hyphen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (next_hyphen < std::size(kHyphens) && i == kHyphens[next_hyphen]) {
      if (text[i] != '-') return std::nullopt;
      ++next_hyphen;
    } else {
      digits.push_back(text[i]);
    }
  }
  return parse_hex(digits);
}

// Reads 8 random bytes into the 41-bit seed of a new millisecond's counter.
tavrel::Expected<std::uint64_t, CryptoFailure> counter_seed() {
  auto bytes = random_array<8>();
  if (!bytes) return tavrel::make_unexpected(bytes.error());
  std::uint64_t value = 0;
  for (std::uint8_t b : *bytes) value = value << 8 | b;
  return value & kCounterSeedMask;
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
  switch (text.size()) {
    case kHexSize:
      return parse_hex(text);
    case kHyphenatedSize:
      return parse_hyphenated(text);
    case kHyphenatedSize + 2:
      if (text.front() != '{' || text.back() != '}') return std::nullopt;
      return parse_hyphenated(text.substr(1, kHyphenatedSize));
    case kHyphenatedSize + kUrnPrefix.size():
      if (text.substr(0, kUrnPrefix.size()) != kUrnPrefix) return std::nullopt;
      return parse_hyphenated(text.substr(kUrnPrefix.size()));
    default:
      return std::nullopt;
  }
}

std::string Uuid::to_string() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Written in place: listings format several ids for each of thousands of
  // rows.
  std::string text(kHyphenatedSize, '-');
  std::size_t at = 0;
  for (std::size_t i = 0; i < kSize; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++at;
    text[at++] = kDigits[bytes_[i] >> 4];
    text[at++] = kDigits[bytes_[i] & 0x0f];
  }
  return text;
}

tavrel::Expected<Uuid, CryptoFailure> uuid_v4() {
  auto bytes = random_array<Uuid::kSize>();
  if (!bytes) return tavrel::make_unexpected(bytes.error());
  (*bytes)[6] = static_cast<std::uint8_t>(((*bytes)[6] & 0x0f) | 0x40);
  (*bytes)[8] = static_cast<std::uint8_t>(((*bytes)[8] & 0x3f) | 0x80);
  return Uuid(*bytes);
}

std::int64_t Uuid7Generator::system_clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

tavrel::Expected<Uuid, CryptoFailure> Uuid7Generator::next() {
  // Drawn before the state is touched, so that a failure leaves it as it was.
  auto random = random_array<4>();
  if (!random) return tavrel::make_unexpected(random.error());
  std::int64_t ms = 0;
  std::uint64_t counter = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t now = clock_();
    if (now > last_ms_) {
      auto seed = counter_seed();
      if (!seed) return tavrel::make_unexpected(seed.error());
      ms = now;
      counter = *seed;
    } else {
      ms = last_ms_;
      counter = counter_ + 1;
      if (counter >= kCounterLimit) {
        auto seed = counter_seed();
        if (!seed) return tavrel::make_unexpected(seed.error());
        ms = last_ms_ + 1;
        counter = *seed;
      }
    }
    last_ms_ = ms;
    counter_ = counter;
  }
  // A clock before 1970 or past the 48-bit field (year 10889) is clamped so
  // the layout stays well-formed; ordering holds within the valid range.
  const auto timestamp =
      static_cast<std::uint64_t>(std::clamp<std::int64_t>(ms, 0, kMaxTimestampMs));
  Uuid::Bytes b{};
  for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(timestamp >> (8 * (5 - i)));
  const auto high12 = static_cast<std::uint32_t>(counter >> 30);        // counter bits 41..30
  const auto low30 = static_cast<std::uint32_t>(counter & 0x3fffffff);  // counter bits 29..0
  b[6] = static_cast<std::uint8_t>(0x70 | (high12 >> 8));
  b[7] = static_cast<std::uint8_t>(high12);
  b[8] = static_cast<std::uint8_t>(0x80 | (low30 >> 24));
  b[9] = static_cast<std::uint8_t>(low30 >> 16);
  b[10] = static_cast<std::uint8_t>(low30 >> 8);
  b[11] = static_cast<std::uint8_t>(low30);
  for (int i = 0; i < 4; ++i) b[12 + i] = (*random)[i];
  return Uuid(b);
}

void Uuid7Generator::set_state_for_testing(std::int64_t last_ms, std::uint64_t counter) {
  std::lock_guard<std::mutex> lock(mutex_);
  last_ms_ = last_ms;
  counter_ = counter;
}

tavrel::Expected<Uuid, CryptoFailure> uuid_v7() {
  // One generator for the whole process, never destroyed, so that ids made
  // during static destruction still increase.
  static Uuid7Generator* const generator = new Uuid7Generator();
  return generator->next();
}

}  // namespace crypto
