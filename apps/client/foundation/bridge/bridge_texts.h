/*
 * Builds the wording of the bridge's errors: initialisation state, library loading, oversized
 * requests and malformed replies. Each function only formats its arguments into a QString; callers
 * wrap the text in the error type that fits, such as StateError or CoreFailure.
 */
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// Every text the bridge client writes into an error, in one place. They go
// to the debug log; the user sees errorMessage's French instead.
namespace tavrel::client::bridge::texts {

inline QString initialisedTwice() {
  return QStringLiteral("CoreLibrary must not be initialised twice");
}
inline QString notInitialised() {
  return QStringLiteral(
      "the core library has not been initialised; was CoreLibrary.init awaited before this call?");
}
inline QString hashMismatch(int32_t ours, int32_t core) {
  return QStringLiteral(
             "the user interface (interface hash %1) and the core library (interface hash %2) "
             "were built from different interfaces: the two sides are out of sync")
      .arg(ours)
      .arg(core);
}
// The three values go through one arg call, which replaces all markers in a single pass, so a
// percent sign inside a path or system message is not taken for a marker.
inline QString missingEntryPoint(const QString& name, const QString& binding, const QString& why) {
  return QStringLiteral("the core library has no entry point %1 (%2): %3").arg(name, binding, why);
}
inline QString cannotLoad(const QString& binding, const QString& why) {
  return QStringLiteral("the core library cannot be loaded (%1): %2").arg(binding, why);
}
inline QString handedOverTwice() { return QStringLiteral("a request buffer is handed over once"); }
inline QString requestTooLarge() { return QStringLiteral("the request is too large to send"); }
// The parameters come as position, size, length, but the text names the size first: position 10,
// size 4 and length 12 give "4 bytes wanted at offset 10 of 12".
inline QString readPastEnd(std::size_t position, std::size_t size, std::size_t length) {
  return QStringLiteral("malformed reply: %1 bytes wanted at offset %2 of %3")
      .arg(size)
      .arg(position)
      .arg(length);
}
inline QString negativeLength(int32_t length) {
  return QStringLiteral("malformed reply: negative length %1").arg(length);
}
inline QString malformedText(std::size_t offset) {
  return QStringLiteral("malformed reply: the text at offset %1 is not UTF-8").arg(offset);
}
inline QString unknownIndex(const char* enumeration, int32_t index) {
  return QStringLiteral("malformed reply: %1 has no value of index %2")
      .arg(QLatin1String(enumeration))
      .arg(index);
}
inline QString unknownAction(int action) {
  return QStringLiteral("malformed reply: unsupported reply action %1").arg(action);
}
inline QString emptyReply() { return QStringLiteral("malformed reply: no action byte"); }
inline QString notAByteArray() {
  return QStringLiteral("malformed reply: the message is not a byte array");
}
// The undecoded bytes are shown in hexadecimal, separated by spaces, so unprintable ones stay
// readable: the bytes 1 and 255 appear as "01 ff".
inline QString errorWithoutDecoder(const QByteArray& raw) {
  return QStringLiteral("an error reply arrived with nothing to decode it: %1")
      .arg(QString::fromLatin1(raw.toHex(' ')));
}
inline QString endOfStreamForCall() {
  return QStringLiteral("malformed reply: an end of stream answered a call");
}

}  // namespace tavrel::client::bridge::texts
