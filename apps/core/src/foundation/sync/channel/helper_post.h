// How work is shared with the sync runtime's other thread: a link hands
// helpers to the runtime, each run once on one of its threads (or never,
// when the runtime stops first). A helper must own everything it touches,
// since it may still run after whoever handed it over has moved on.
#pragma once

#include <functional>

namespace tavrel::core {

// Hands a helper to the runtime.
using HelperPost = std::function<void(std::function<void()>)>;

}  // namespace tavrel::core
