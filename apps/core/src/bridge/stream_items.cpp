/*
 * Builds one remote-change item in a fresh writer, success action first, and hands its buffer
 * over.
 */
#include "bridge/stream_items.h"

#include "bridge/reply_writer.h"

namespace tavrel::core::bridge {

ReplyBuffer encode_remote_change_item(std::string_view name) {
  ReplyWriter writer;
  writer.write_action(ReplyAction::success);
  writer.write_text(name);
  return writer.take();
}

}  // namespace tavrel::core::bridge
