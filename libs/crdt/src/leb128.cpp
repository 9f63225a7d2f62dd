#include "leb128.h"

namespace crdt {

using tavrel::make_unexpected;

tavrel::Expected<std::uint8_t, CrdtError> ByteReader::byte() {
  if (pos_ >= data_.size()) return make_unexpected(CrdtError::kTruncated);
  return data_[pos_++];
}

tavrel::Expected<std::uint64_t, CrdtError> ByteReader::uleb() {
  std::uint64_t value = 0;
  for (unsigned i = 0;; ++i) {
    if (pos_ >= data_.size()) return make_unexpected(CrdtError::kTruncated);
    const std::uint8_t b = data_[pos_++];
    if (i == 9 && b > 1) return make_unexpected(CrdtError::kLebOverflow);
    value |= static_cast<std::uint64_t>(b & 0x7f) << (7 * i);
    if ((b & 0x80) == 0) {
      if (b == 0 && i > 0) return make_unexpected(CrdtError::kLebOverlong);
      return value;
    }
    if (i == 9) return make_unexpected(CrdtError::kLebOverflow);
  }
}

tavrel::Expected<std::int64_t, CrdtError> ByteReader::sleb() {
  std::uint64_t value = 0;
  std::uint8_t prev = 0;
  for (unsigned i = 0;; ++i) {
    if (pos_ >= data_.size()) return make_unexpected(CrdtError::kTruncated);
    const std::uint8_t b = data_[pos_++];
    if (i == 9) {
      // The tenth byte holds bit 63 only: 0x00 (positive) or 0x7f (negative).
      if (b != 0x00 && b != 0x7f) return make_unexpected(CrdtError::kLebOverflow);
      if ((b == 0x00 && (prev & 0x40) == 0) || (b == 0x7f && (prev & 0x40) != 0))
        return make_unexpected(CrdtError::kLebOverlong);
      value |= static_cast<std::uint64_t>(b & 1) << 63;
      return static_cast<std::int64_t>(value);
    }
    value |= static_cast<std::uint64_t>(b & 0x7f) << (7 * i);
    if ((b & 0x80) == 0) {
      if (i > 0 && ((b == 0x00 && (prev & 0x40) == 0) || (b == 0x7f && (prev & 0x40) != 0)))
        return make_unexpected(CrdtError::kLebOverlong);
      if (b & 0x40) value |= ~std::uint64_t{0} << (7 * (i + 1));
      return static_cast<std::int64_t>(value);
    }
    prev = b;
  }
}

tavrel::Expected<std::span<const std::uint8_t>, CrdtError> ByteReader::bytes(std::uint64_t n) {
  if (n > remaining()) return make_unexpected(CrdtError::kTruncated);
  auto out = data_.subspan(pos_, static_cast<std::size_t>(n));
  pos_ += static_cast<std::size_t>(n);
  return out;
}

tavrel::Expected<std::span<const std::uint8_t>, CrdtError> ByteReader::prefixed_bytes() {
  auto n = uleb();
  if (!n) return make_unexpected(n.error());
  return bytes(*n);
}

void write_uleb_long(std::vector<std::uint8_t>& out, std::uint64_t value) {
  do {
    std::uint8_t b = value & 0x7f;
    value >>= 7;
    if (value != 0) b |= 0x80;
    out.push_back(b);
  } while (value != 0);
}

void write_sleb_long(std::vector<std::uint8_t>& out, std::int64_t value) {
  for (;;) {
    const std::uint8_t b = static_cast<std::uint8_t>(value) & 0x7f;
    value >>= 7;  // arithmetic shift (C++20)
    if ((value == 0 && (b & 0x40) == 0) || (value == -1 && (b & 0x40) != 0)) {
      out.push_back(b);
      return;
    }
    out.push_back(b | 0x80);
  }
}

std::size_t uleb_size(std::uint64_t value) {
  std::size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

std::size_t sleb_size(std::int64_t value) {
  std::size_t n = 1;
  for (;;) {
    const std::uint8_t b = static_cast<std::uint8_t>(value) & 0x7f;
    value >>= 7;
    if ((value == 0 && (b & 0x40) == 0) || (value == -1 && (b & 0x40) != 0)) return n;
    ++n;
  }
}

void write_prefixed(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  write_uleb(out, bytes.size());
  write_bytes(out, bytes);
}

bool valid_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    std::uint32_t cp;
    if ((c & 0xe0) == 0xc0) {
      n = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      n = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (end - p <= n) {
      if (end - p < n + 1) return false;
    }
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3f);
    }
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    p += n + 1;
  }
  return true;
}

}  // namespace crdt
