#pragma once

#include <cstddef>

namespace tavrel::core {

// The first of `count` sources to poll in this pass, drawn at random so
// that a busy source cannot starve the others: a task polls sources
// (start + i) % count for i = 0 .. count-1 and takes the first that is
// ready. Thread rules: any thread.
std::size_t fair_select_start(std::size_t count);

}  // namespace tavrel::core
