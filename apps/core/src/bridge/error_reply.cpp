/*
 * Encodes an expected failure as the error action byte followed by the error's own encoding, in
 * that order.
 */
#include "bridge/error_reply.h"

#include "bridge/reply_writer.h"
#include "bridge_codecs.h"

namespace tavrel::core::bridge {

ReplyBuffer encode_error_reply(const CoreError& error) {
  ReplyWriter writer;
  writer.write_action(ReplyAction::error);
  encode_core_error(writer, error);
  return writer.take();
}

}  // namespace tavrel::core::bridge
