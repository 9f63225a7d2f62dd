#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "client/foundation/bridge/record_list.h"

// Random values of the wire's primitive forms, and the field-by-field
// comparison that the generated codec catalog builds on: lists element by
// element, where the records' own equality compares them by identity. For
// tests and benchmarks only.
//
// Thread rules: pure functions; the generator is the caller's.
namespace tavrel::client::bridge {

using TestRng = std::mt19937_64;

inline bool randomBool(TestRng& rng) { return (rng() & 1) != 0; }
inline quint8 randomU8(TestRng& rng) { return static_cast<quint8>(rng()); }
inline quint16 randomU16(TestRng& rng) { return static_cast<quint16>(rng()); }
inline quint32 randomU32(TestRng& rng) { return static_cast<quint32>(rng()); }
inline qint32 randomI32(TestRng& rng) { return static_cast<qint32>(rng()); }
inline qint64 randomI64(TestRng& rng) { return static_cast<qint64>(rng()); }
inline double randomF64(TestRng& rng) {
  return static_cast<double>(static_cast<qint64>(rng())) / 7.0;
}

// Short texts over one-, two-, three- and four-byte characters.
inline QString randomText(TestRng& rng) {
  static constexpr std::string_view kPieces[] = {
      "a", "Z", "7", " ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e"};
  QByteArray text;
  for (std::uint64_t n = rng() % 5; n > 0; --n) {
    const std::string_view piece = kPieces[rng() % std::size(kPieces)];
    text.append(piece.data(), static_cast<qsizetype>(piece.size()));
  }
  return QString::fromUtf8(text);
}

inline ByteList randomBytes(TestRng& rng) {
  QByteArray bytes(static_cast<qsizetype>(rng() % 6), '\0');
  for (char& byte : bytes) byte = static_cast<char>(rng());
  return makeBytes(std::move(bytes));
}

template <class T, class Make>
List<T> randomList(TestRng& rng, Make make) {
  std::vector<T> items;
  for (std::uint64_t n = rng() % 3; n > 0; --n) items.push_back(make());
  return makeList(std::move(items));
}

// Floating-point values are the same when their bits are: a NaN read from
// the wire must read back as itself, which == never says.
template <class T>
requires(std::is_arithmetic_v<T>) bool sameValues(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  } else {
    return a == b;
  }
}
inline bool sameValues(const QString& a, const QString& b) { return a == b; }
inline bool sameValues(const ByteList& a, const ByteList& b) {
  return (a ? *a : QByteArray()) == (b ? *b : QByteArray());
}

template <class T>
bool sameValues(const std::optional<T>& a, const std::optional<T>& b);

template <class T>
bool sameValues(const List<T>& a, const List<T>& b) {
  const std::size_t size = a ? a->size() : 0;
  if (size != (b ? b->size() : 0)) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (!sameValues((*a)[i], (*b)[i])) return false;
  }
  return true;
}

template <class T>
bool sameValues(const std::optional<T>& a, const std::optional<T>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || sameValues(*a, *b);
}

}  // namespace tavrel::client::bridge
