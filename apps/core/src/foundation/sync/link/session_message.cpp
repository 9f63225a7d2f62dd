/*
 * Turns session messages into bytes and back. Encoding writes a head, which for a Document ends
 * with the payload's length, and then the payload, into one buffer or as separate parts. Decoding
 * copies the payload or reuses the buffer it came in, with its own path for a message received in
 * two pieces. The size and payload-start queries read the same head fields, so a layout change
 * must reach the encoder and each of these readers.
 */
#include "foundation/sync/link/session_message.h"

#include <limits>

#include "foundation/storage/record_codec.h"
#include "foundation/sync/link/link_verdict.h"

namespace tavrel::core {
namespace {

// The values must follow the order of the SessionMessage variant, because encode_head writes
// message.index() as the tag while the readers compare with these names.
enum SessionTag : std::uint8_t { kDocument = 0, kPing = 1, kPong = 2, kClose = 3, kTagCount = 4 };

// Everything of `message` before a Document's payload bytes (all of any
// other message).
RecordWriter encode_head(const SessionMessage& message) {
  RecordWriter out;
  out.write_byte(static_cast<std::uint8_t>(message.index()));
  if (const auto* document = std::get_if<SessionDocument>(&message)) {
    out.write_string(document->document);
    out.write_fixed(encode_document_generation(document->generation));
    // The payload's bytes are left to the caller, but this length must come right before them, as
    // read_byte_vec in decode takes the two together.
    out.write_varint(document->payload.size());
  } else if (const auto* close = std::get_if<SessionClose>(&message)) {
    out.write_byte(close->code);
  }
  return out;
}

// A Document's payload length and where the payload starts, read from its
// first bytes.
struct PayloadPlace {
  std::size_t start = 0;
  std::uint64_t length = 0;
};

std::optional<PayloadPlace> payload_place(ByteView bytes) {
  RecordReader in(bytes);
  auto tag = in.read_varint();
  if (!tag || *tag != kDocument || !in.read_string() || !read_document_generation_record(in)) {
    return std::nullopt;
  }
  auto length = in.read_varint();
  // Refuses a length that would make start + length wrap: with the payload at 20, a length of
  // SIZE_MAX - 19 would add up to 0.
  if (!length || *length > std::numeric_limits<std::size_t>::max() - in.position()) {
    return std::nullopt;
  }
  return PayloadPlace{in.position(), *length};
}

// Reads `bytes`; a Document's payload is copied out of them, or moved out
// of `owner` (which `bytes` views) when one is given.
std::optional<SessionMessage> decode(ByteView bytes, Bytes* owner) {
  RecordReader in(bytes);
  auto tag = in.read_varint();
  if (!tag || *tag >= kTagCount) return std::nullopt;
  switch (*tag) {
    case kDocument: {
      SessionDocument document;
      auto name = in.read_string();
      if (!name) return std::nullopt;
      auto generation = read_document_generation_record(in);
      if (!generation) return std::nullopt;
      if (owner == nullptr) {
        auto payload = in.read_byte_vec();
        if (!payload) return std::nullopt;
        document.payload = std::move(*payload);
      } else {
        auto length = in.read_varint();
        if (!length || *length > in.remaining()) return std::nullopt;
        const auto start = static_cast<std::ptrdiff_t>(in.position());
        document.payload = std::move(*owner);
        // The payload slides to the front of the buffer it arrived in, and the resize drops the
        // bytes past it: with a start of 20 and a length of 100, 125 bytes become 105, then 100.
        // The reader views these bytes, so nothing may be read through it from here on.
        document.payload.erase(document.payload.begin(), document.payload.begin() + start);
        document.payload.resize(static_cast<std::size_t>(*length));
      }
      document.document = std::move(*name);
      document.generation = std::move(*generation);
      return SessionMessage(std::move(document));
    }
    case kPing:
      return SessionMessage(SessionPing{});
    case kPong:
      return SessionMessage(SessionPong{});
    default: {
      auto code = in.read_varint();
      // Compared before the cast, since 256 would narrow to 0 and pass as a valid code.
      if (!code || *code > kMaxLinkCode) return std::nullopt;
      return SessionMessage(SessionClose{static_cast<std::uint8_t>(*code)});
    }
  }
}

}  // namespace

Bytes encode_session_message(const SessionMessage& message) {
  RecordWriter out = encode_head(message);
  if (const auto* document = std::get_if<SessionDocument>(&message)) {
    out.write_fixed(document->payload);
  }
  return out.take();
}

std::vector<Bytes> encode_session_message_parts(SessionMessage message) {
  std::vector<Bytes> parts;
  parts.push_back(encode_head(message).take());
  if (auto* document = std::get_if<SessionDocument>(&message)) {
    parts.push_back(std::move(document->payload));
  }
  return parts;
}

std::size_t session_message_size(ByteView bytes) {
  const auto place = payload_place(bytes);
  return place ? place->start + static_cast<std::size_t>(place->length) : 0;
}

std::size_t session_payload_start(ByteView bytes) {
  const auto place = payload_place(bytes);
  return place ? place->start : 0;
}

std::optional<SessionMessage> decode_session_message(ByteView bytes) {
  return decode(bytes, nullptr);
}

std::optional<SessionMessage> decode_session_message(Bytes&& bytes) {
  return decode(bytes, &bytes);
}

std::optional<SessionMessage> decode_session_message(Bytes&& head, Bytes&& body) {
  const auto place = payload_place(head);
  // Only a head that ends exactly at the payload lets the body be taken over. Ping, Pong, Close, a
  // head cut short and a head already holding payload bytes are joined with the body, and so is a
  // Document whose body is empty.
  if (body.empty() || !place || place->start != head.size()) {
    head.insert(head.end(), body.begin(), body.end());
    return decode_session_message(std::move(head));
  }
  // The head ends where the payload starts: the body is the payload, cut
  // to the length the head gives (bytes past it are ignored, as when the
  // message is read as one).
  if (place->length > body.size()) return std::nullopt;
  RecordReader in(head);
  if (!in.read_varint()) return std::nullopt;
  auto name = in.read_string();
  auto generation = read_document_generation_record(in);
  if (!name || !generation) return std::nullopt;
  // Can only shrink the body, as a longer length was refused above.
  body.resize(static_cast<std::size_t>(place->length));
  return SessionMessage(SessionDocument{std::move(*name), std::move(*generation), std::move(body)});
}

}  // namespace tavrel::core
