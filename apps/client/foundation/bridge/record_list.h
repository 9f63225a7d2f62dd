#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

// The list fields of bridge records. A decoded list is built once and never
// changed; records share it by pointer, so two records are equal on a list
// field only when they hold the same list (a null list is an empty one, and
// equal only to another null list).
//
// Thread rules: immutable once built; any thread.
namespace tavrel::client::bridge {

template <class T>
using List = std::shared_ptr<const std::vector<T>>;

// A byte list (`bytes` on the wire).
using ByteList = std::shared_ptr<const QByteArray>;

template <class T>
List<T> makeList(std::vector<T> items) {
  return std::make_shared<const std::vector<T>>(std::move(items));
}

inline ByteList makeBytes(QByteArray bytes) {
  return std::make_shared<const QByteArray>(std::move(bytes));
}

}  // namespace tavrel::client::bridge
