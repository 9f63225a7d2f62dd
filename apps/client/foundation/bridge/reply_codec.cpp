/*
 * Decodes a CoreError record in wire order: the code's index, then three optional fields, each
 * behind its own presence byte.
 */
#include "client/foundation/bridge/reply_codec.h"

namespace tavrel::client::bridge {

CoreError readCoreError(ReplyReader& reader) {
  const int32_t index = reader.readI32();
  const std::optional<CoreErrorCode> code = coreErrorCodeOf(index);
  if (!code) reader.fail(texts::unknownIndex("CoreErrorCode", index));
  std::optional<uint32_t> attemptsLeft;
  if (reader.readPresent()) attemptsLeft = reader.readU32();
  std::optional<uint32_t> retryAfterSeconds;
  if (reader.readPresent()) retryAfterSeconds = reader.readU32();
  std::optional<QString> detail;
  if (reader.readPresent()) detail = reader.readText();
  // The fallback only fills the record: an unknown index has already failed the reader, and
  // decodeReply then returns that failure instead.
  return CoreError(code.value_or(CoreErrorCode::internal), attemptsLeft, retryAfterSeconds,
                   std::move(detail));
}

}  // namespace tavrel::client::bridge
