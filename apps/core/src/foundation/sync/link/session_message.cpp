#include "foundation/sync/link/session_message.h"

#include "foundation/storage/record_codec.h"
#include "foundation/sync/link/link_verdict.h"

namespace tavrel::core {
namespace {

enum SessionTag : std::uint8_t { kDocument = 0, kPing = 1, kPong = 2, kClose = 3, kTagCount = 4 };

}  // namespace

Bytes encode_session_message(const SessionMessage& message) {
  RecordWriter out;
  out.write_byte(static_cast<std::uint8_t>(message.index()));
  if (const auto* document = std::get_if<SessionDocument>(&message)) {
    out.write_string(document->document);
    out.write_fixed(encode_document_generation(document->generation));
    out.write_byte_string(document->payload);
  } else if (const auto* close = std::get_if<SessionClose>(&message)) {
    out.write_byte(close->code);
  }
  return out.take();
}

std::optional<SessionMessage> decode_session_message(ByteView bytes) {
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
      auto payload = in.read_byte_vec();
      if (!payload) return std::nullopt;
      document.document = std::move(*name);
      document.generation = std::move(*generation);
      document.payload = std::move(*payload);
      return SessionMessage(std::move(document));
    }
    case kPing:
      return SessionMessage(SessionPing{});
    case kPong:
      return SessionMessage(SessionPong{});
    default: {
      auto code = in.read_varint();
      if (!code || *code > kMaxLinkCode) return std::nullopt;
      return SessionMessage(SessionClose{static_cast<std::uint8_t>(*code)});
    }
  }
}

}  // namespace tavrel::core
