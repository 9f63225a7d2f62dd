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
#include <vector>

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
// The same bytes as consecutive parts, for LinkChannel::queue_message: a
// Document's payload is the last part, moved rather than copied.
std::vector<Bytes> encode_session_message_parts(SessionMessage message);
// The whole size of a Document's encoded message, read from its first
// `bytes` (as far as its payload's length); 0 for any other message or when
// those bytes do not tell.
std::size_t session_message_size(ByteView bytes);
// Where a Document's payload starts in its encoded message, read from its
// first `bytes` as above; 0 when they do not tell.
std::size_t session_payload_start(ByteView bytes);
// None on an unknown tag, a name that is not UTF-8, a generation or payload
// cut short, or a Close code above 4.
std::optional<SessionMessage> decode_session_message(ByteView bytes);
// The same, taking the bytes: a Document's payload is moved out of them
// rather than copied.
std::optional<SessionMessage> decode_session_message(Bytes&& bytes);
// The same for a message received as `head` followed by `body`: when the
// head is a Document's whole head, up to its payload, the body becomes the
// payload as it is; otherwise the two are read as one.
std::optional<SessionMessage> decode_session_message(Bytes&& head, Bytes&& body);

}  // namespace tavrel::core
