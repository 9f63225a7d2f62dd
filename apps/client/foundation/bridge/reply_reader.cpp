#include "bridge/reply_reader.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "bridge/bridge_texts.h"
#include "text/utf8.h"

namespace tavrel::client::bridge {
namespace {

template <class T>
T little_endian(const uint8_t* bytes) {
  T value{};
  std::memcpy(&value, bytes, sizeof value);
  static_assert(std::endian::native == std::endian::little, "the wire is little-endian");
  return value;
}

}  // namespace

void ReplyReader::fail(const QString& reason) {
  if (!failure_) failure_ = reason;
}

const uint8_t* ReplyReader::take(std::size_t size) {
  if (failure_) return nullptr;
  if (bytes_.size() - position_ < size) {
    fail(texts::readPastEnd(position_, size, bytes_.size()));
    return nullptr;
  }
  const uint8_t* start = bytes_.data() + position_;
  position_ += size;
  return start;
}

bool ReplyReader::readBool() { return readU8() != 0; }

uint8_t ReplyReader::readU8() {
  const uint8_t* bytes = take(1);
  return bytes != nullptr ? *bytes : 0;
}

uint16_t ReplyReader::readU16() {
  const uint8_t* bytes = take(2);
  return bytes != nullptr ? little_endian<uint16_t>(bytes) : 0;
}

uint32_t ReplyReader::readU32() {
  const uint8_t* bytes = take(4);
  return bytes != nullptr ? little_endian<uint32_t>(bytes) : 0;
}

int32_t ReplyReader::readI32() {
  const uint8_t* bytes = take(4);
  return bytes != nullptr ? little_endian<int32_t>(bytes) : 0;
}

int64_t ReplyReader::readI64() {
  const uint8_t* bytes = take(8);
  return bytes != nullptr ? little_endian<int64_t>(bytes) : 0;
}

double ReplyReader::readF64() {
  const uint8_t* bytes = take(8);
  return bytes != nullptr ? little_endian<double>(bytes) : 0.0;
}

int32_t ReplyReader::readCount() {
  const int32_t count = readI32();
  if (count < 0) {
    fail(texts::negativeLength(count));
    return 0;
  }
  return count;
}

QString ReplyReader::readText() {
  const int32_t length = readCount();
  const uint8_t* bytes = take(static_cast<std::size_t>(length));
  if (bytes == nullptr) return {};
  const std::string_view text(reinterpret_cast<const char*>(bytes),
                              static_cast<std::size_t>(length));
  if (!text::is_valid_utf8(text)) {
    fail(texts::malformedText(position_ - text.size()));
    return {};
  }
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
