#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ccam {

// An immutable text shared by every record that refers to it. Copying the
// handle shares the text (atomic reference count); the last holder frees it.
// Never null in the model.
using SharedText = std::shared_ptr<const std::string>;

// A new shared immutable copy of `text` (the empty text is allowed).
inline SharedText make_shared_text(std::string_view text) {
  return std::make_shared<const std::string>(text);
}

}  // namespace ccam
