// The stored content of a generated folder, field by field, and the check
// that two runs of one seed agree: operation digests, content, database
// sizes within 1 %.
#pragma once

#include "long_history/support.h"

namespace tavrel::core::long_history {

// Child: unlocks a generated folder and writes its content to
// `folder`/content.txt.
int dump_content(const fs::path& folder);

// Generates the seed's history twice in a scratch folder and compares the
// two runs; prints the comparison, gives 1 when they differ.
int verify(const Options& o);

}  // namespace tavrel::core::long_history
