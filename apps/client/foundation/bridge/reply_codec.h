#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>

#include "client/foundation/bridge/bridge_texts.h"
#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/reply_reader.h"
#include "orvane_core.h"

// Decoding one reply or stream item: its first byte is the action (0 the
// value follows, 1 an error follows, 2 end of stream, 3 a failure text
// follows); the codec gives the value's decoder and says what an error
// holds. Bytes after the decoded form are ignored.
//
// Thread rules: pure functions of the bytes.
namespace tavrel::client::bridge {

enum class ReplyAction : uint8_t { success = 0, error = 1, endOfStream = 2, failure = 3 };

enum class ErrorForm {
  none,       // operations that cannot fail: an error reply is itself a fault
  coreError,  // a CoreError record
  message,    // one text (stream items): a CoreMessageError
};

template <class T>
struct ReplyCodec {
  // Reads the value after the action byte; for T = void, reads nothing.
  std::function<T(ReplyReader&)> decodeValue;
  ErrorForm errorForm = ErrorForm::coreError;
};

// Reads a CoreError record. A hole of CoreErrorCode fails the reader.
CoreError readCoreError(ReplyReader& reader);

// The value after a success action.
template <class T>
Result<T> decodeValue(ReplyReader& reader, const ReplyCodec<T>& codec) {
  if constexpr (std::is_void_v<T>) {
    if (codec.decodeValue) codec.decodeValue(reader);
    if (reader.failed()) return make_unexpected(CallError(CoreFailure{*reader.failure()}));
    return Result<T>();
  } else {
    T value = codec.decodeValue(reader);
    if (reader.failed()) return make_unexpected(CallError(CoreFailure{*reader.failure()}));
    return Result<T>(std::move(value));
  }
}

// The result of reading `bytes` with `codec`. An end-of-stream reply sets
// `*ended` (when given) and gives a failure.
template <class T>
Result<T> decodeReply(std::span<const uint8_t> bytes, const ReplyCodec<T>& codec,
                      bool* ended = nullptr) {
  const auto failure = [](const QString& message) {
    return Result<T>(make_unexpected(CallError(CoreFailure{message})));
  };
  if (bytes.empty()) return failure(texts::emptyReply());
  ReplyReader reader(bytes.subspan(1));
  switch (static_cast<ReplyAction>(bytes[0])) {
    case ReplyAction::success:
      return decodeValue(reader, codec);
    case ReplyAction::error: {
      if (codec.errorForm == ErrorForm::none) {
        return failure(texts::errorWithoutDecoder(QByteArray(
            reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))));
      }
      if (codec.errorForm == ErrorForm::message) {
        QString message = reader.readText();
        if (reader.failed()) return failure(*reader.failure());
        return Result<T>(make_unexpected(CallError(CoreMessageError{std::move(message)})));
      }
      CoreError error = readCoreError(reader);
      if (reader.failed()) return failure(*reader.failure());
      return Result<T>(make_unexpected(CallError(std::move(error))));
    }
    case ReplyAction::endOfStream:
      if (ended != nullptr) *ended = true;
      return failure(texts::endOfStreamForCall());
    case ReplyAction::failure: {
      QString message = reader.readText();
      if (reader.failed()) return failure(*reader.failure());
      return failure(message);
    }
  }
  return failure(texts::unknownAction(bytes[0]));
}

// Decodes a synchronous reply in place, then hands it to `freeReply` once,
// whatever it held: the result keeps only copies.
template <class T>
Result<T> takeSyncReply(const OrvaneSyncReply& reply, const ReplyCodec<T>& codec,
                        void (*freeReply)(OrvaneSyncReply)) {
  Result<T> result =
      reply.length < 0 || (reply.data == nullptr && reply.length > 0)
          ? Result<T>(make_unexpected(CallError(CoreFailure{texts::negativeLength(reply.length)})))
          : decodeReply(
                std::span<const uint8_t>(reply.data, static_cast<std::size_t>(reply.length)),
                codec);
  freeReply(reply);
  return result;
}

}  // namespace tavrel::client::bridge
