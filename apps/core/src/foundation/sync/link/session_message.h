// The messages of an established peer-link session, in the record codec's
// layout (frozen: peers speak it): a varint tag, then the variant's fields.
//
//   0 Document  name (text), generation (its record form), payload (bytes)
//   1 Ping
//   2 Pong
//   3 Close     code: varint 0 to 4 (written as one byte)
//
// Tags from 4 up fail; bytes after the last field are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "foundation/bytes.h"
#include "foundation/documents/document_generation.h"

namespace tavrel::core {

struct SessionDocument {
  std::string document;
  DocumentGeneration generation;
  Bytes payload;
};
struct SessionPing {};
struct SessionPong {};
struct SessionClose {
  std::uint8_t code = 0;
};

using SessionMessage = std::variant<SessionDocument, SessionPing, SessionPong, SessionClose>;

Bytes encode_session_message(const SessionMessage& message);
// None on an unknown tag, a name that is not UTF-8, a generation or payload
// cut short, or a Close code above 4.
std::optional<SessionMessage> decode_session_message(ByteView bytes);

}  // namespace tavrel::core
