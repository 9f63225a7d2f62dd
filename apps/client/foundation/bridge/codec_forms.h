#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/bridge/record_list.h"
#include "client/foundation/bridge/reply_reader.h"
#include "client/foundation/bridge/request_buffer.h"

// The wire forms built from other forms: an optional value (a presence
// byte, then the value when present) and a list (its count as unsigned
// 32-bit, then each element). Used by the generated codecs.
//
// Thread rules: as the reader or buffer given.
namespace tavrel::client::bridge {

template <class Read>
auto readOptional(ReplyReader& reader, Read read) -> std::optional<decltype(read())> {
  if (!reader.readPresent() || reader.failed()) return std::nullopt;
  return read();
}

// A count larger than the bytes left can hold cannot be honest: each
// element takes at least `minimumWireSize` bytes, so the reservation is
// bounded by the bytes left, and the first read past the end stops the loop.
template <class T, class Read>
List<T> readList(ReplyReader& reader, Read read, std::size_t minimumWireSize) {
  const int32_t count = reader.readCount();
  auto items = std::make_shared<std::vector<T>>();
  items->reserve(std::min(static_cast<std::size_t>(count),
                          reader.remaining() / std::max<std::size_t>(minimumWireSize, 1)));
  for (int32_t i = 0; i < count && !reader.failed(); ++i) items->push_back(read());
  return items;
}

template <class T, class Write>
void writeOptional(RequestBuffer& request, const std::optional<T>& value, Write write) {
  request.writePresent(value.has_value());
  if (value) write(*value);
}

// A null list is written as an empty one.
template <class T, class Write>
void writeList(RequestBuffer& request, const List<T>& list, Write write) {
  if (!list) return request.writeCount(0);
  request.writeCount(static_cast<qsizetype>(list->size()));
  for (const T& item : *list) write(item);
}

}  // namespace tavrel::client::bridge
