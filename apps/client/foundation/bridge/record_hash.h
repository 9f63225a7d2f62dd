#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

// The hash of one field of a bridge record; a record's hash is the
// exclusive-or of its fields' hashes. List fields are compared by identity,
// so they hash by identity too.
namespace tavrel::client::bridge {

// A boolean field contributes one of two fixed values.
inline constexpr size_t kTrueHash = 0x9e3779b97f4a7c15ULL;
inline constexpr size_t kFalseHash = 0x7f4a7c159e3779b9ULL;

inline size_t fieldHash(bool value, size_t) { return value ? kTrueHash : kFalseHash; }

template <class T>
requires std::is_enum_v<T> size_t fieldHash(T value, size_t seed) {
  return ::qHash(static_cast<std::underlying_type_t<T>>(value), seed);
}

template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) size_t
    fieldHash(T value, size_t seed) {
  return ::qHash(value, seed);
}

inline size_t fieldHash(const QString& value, size_t seed) { return ::qHash(value, seed); }
inline size_t fieldHash(const QByteArray& value, size_t seed) { return ::qHash(value, seed); }

template <class T>
size_t fieldHash(const std::shared_ptr<T>& list, size_t seed) {
  return ::qHash(reinterpret_cast<quintptr>(list.get()), seed);
}

template <class T>
size_t fieldHash(const T& record, size_t seed) requires requires {
  qHash(record, seed);
}
{ return qHash(record, seed); }

template <class T>
size_t fieldHash(const std::optional<T>& value, size_t seed) {
  return value ? fieldHash(*value, seed) : ::qHash(0, seed ^ 0x5bd1e995U);
}

}  // namespace tavrel::client::bridge
