// Posting the items of the event streams. Each item is the message action
// 0 followed by the item's value; the stream tasks of device sync are the
// only callers.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavrel::core::bridge {

// The remote-change item that stands for "anything may have changed", sent
// when a stream fell behind and lost names.
inline constexpr std::string_view kAnythingChangedItem = "*";

// Posts the name of a document changed by sync (or kAnythingChangedItem)
// on `sink_port`. True when the post failed: the stream is closed, and its
// task ends. Any thread; never throws.
bool post_remote_change(std::int64_t sink_port, std::string_view name);

}  // namespace tavrel::core::bridge
