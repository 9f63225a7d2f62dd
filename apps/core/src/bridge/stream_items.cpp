#include "bridge/stream_items.h"

#include <new>

#include "bridge/posting.h"
#include "bridge/reply_writer.h"

namespace tavrel::core::bridge {

bool post_remote_change(std::int64_t sink_port, std::string_view name) {
  try {
    ReplyWriter writer;
    writer.write_action(ReplyAction::success);
    writer.write_text(name);
    return post_stream_item(sink_port, writer.take());
  } catch (const std::bad_alloc&) {
    // Without memory for the item the stream cannot go on.
    return true;
  }
}

}  // namespace tavrel::core::bridge
