#include "client/foundation/bridge/reply_reader.h"

#include <string_view>

#include "client/foundation/bridge/bridge_texts.h"
#include "tavrel_shared/text/utf8.h"

namespace tavrel::client::bridge {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes the UTF-16 form of the strict UTF-8 `text` from `out` on; the end
// of what was written, or null when `text` is not UTF-8. REQUIRES: room
// for text.size() units (UTF-16 never needs more units than UTF-8 bytes).
char16_t* utf8ToUtf16(std::string_view text, char16_t* out) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end) {
    // Runs of ASCII, eight bytes at a time where they all are.
    while (end - at >= 8) {
      uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      for (int i = 0; i < 8; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(at[i]));
      at += 8;
      out += 8;
    }
    if (at == end) break;
    const auto lead = static_cast<unsigned char>(*at);
    if (lead < 0x80) {
      *out++ = lead;
      ++at;
      continue;
    }
    const text::Utf8Step step =
        text::next_utf8(std::string_view(at, static_cast<std::size_t>(end - at)));
    if (!step.valid) return nullptr;
    at += step.length;
    if (step.character < 0x10000) {
      *out++ = static_cast<char16_t>(step.character);
    } else {
      const char32_t offset = step.character - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (offset >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
  }
  return out;
}

}  // namespace

void ReplyReader::fail(const QString& reason) {
  if (!failure_) failure_ = reason;
}

void ReplyReader::failPastEnd(std::size_t size) {
  if (!failure_) fail(texts::readPastEnd(position_, size, bytes_.size()));
}

void ReplyReader::failNegativeLength(int32_t length) { fail(texts::negativeLength(length)); }

const uint8_t* ReplyReader::take(std::size_t size) {
  if (failure_ || remaining() < size) {
    failPastEnd(size);
    return nullptr;
  }
  const uint8_t* start = bytes_.data() + position_;
  position_ += size;
  return start;
}

QString ReplyReader::readText() {
  const int32_t length = readCount();
  const uint8_t* bytes = take(static_cast<std::size_t>(length));
  if (bytes == nullptr) return {};
  const std::string_view text(reinterpret_cast<const char*>(bytes),
                              static_cast<std::size_t>(length));
  if (text.empty()) return QString::fromUtf8(text.data(), 0);
  QString decoded(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  char16_t* const begin = reinterpret_cast<char16_t*>(decoded.data());
  // As QString::fromUtf8 does, a byte order mark that opens the text is
  // dropped (one only; any later one is kept as U+FEFF).
  const std::string_view body = text.starts_with(kByteOrderMark) ? text.substr(3) : text;
  char16_t* const end = utf8ToUtf16(body, begin);
  if (end == nullptr) {
    fail(texts::malformedText(position_ - text.size()));
    return {};
  }
  decoded.truncate(end - begin);
  return decoded;
}

ByteList ReplyReader::readBytes() {
  const int32_t length = readCount();
  const uint8_t* bytes = take(static_cast<std::size_t>(length));
  if (bytes == nullptr) return makeBytes(QByteArray());
  return makeBytes(QByteArray(reinterpret_cast<const char*>(bytes), length));
}

void ReplyReader::failUnknownIndex(const char* enumeration, int32_t index) {
  fail(texts::unknownIndex(enumeration, index));
}

}  // namespace tavrel::client::bridge
