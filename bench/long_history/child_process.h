// Running the bench's phases as child processes of this executable: each
// prints "name value" lines, gathered into a map; a child that fails ends
// the bench.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "long_history/support.h"

namespace tavrel::core::long_history {

// Runs this executable with `args`; its "name value" lines.
std::map<std::string, std::string> run_child(const std::vector<std::string>& args);

// The options as arguments for a child.
std::vector<std::string> option_args(const Options& o);

}  // namespace tavrel::core::long_history
