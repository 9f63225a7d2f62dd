// Feeds arbitrary bytes to the collection desk's text reading as the desk's
// search text. Whatever is read must hold together: an amount within 1 to
// 100,000,000 cents, and no more words than the text has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modules/procedure_log/application/collection/amount_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto search = tavrel::core::procedure_log::read_amount_search(text);
  if (search.amount_cents &&
      (*search.amount_cents < 1 ||
       *search.amount_cents > tavrel::core::procedure_log::kMaxSearchedAmountCents)) {
    std::abort();
  }
  for (const auto& word : search.words) {
    if (word.empty() || word.find(' ') != std::string::npos) std::abort();
  }
  return 0;
}
