#pragma once

// The count badge a destination of the shell's navigation shows: the
// modules publish it, the shell draws it.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::shell {

// How a destination's count badge looks; the to-do store publishes one.
enum class BadgeTone { warning, danger };

struct DestinationBadge {
  int count = 0;
  BadgeTone tone = BadgeTone::warning;
  bool operator==(const DestinationBadge&) const = default;
};

}  // namespace tavrel::client::shell
