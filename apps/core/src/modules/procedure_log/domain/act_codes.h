#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::core::procedure_log {

// The act code written in `text`: the text trimmed of Unicode white space at
// both ends and its ASCII a to z upper-cased (other characters unchanged),
// kept only when it is then exactly seven bytes, four ASCII capital letters
// followed by three ASCII digits; none otherwise. Cannot fail; any thread.
std::optional<std::string> normalize_act_code(std::string_view text);

// The act codes among `texts` (normalize_act_code), sorted bytewise ascending
// and each once; the other texts, empty ones included, are dropped. Cannot
// fail; any thread.
std::vector<std::string> normalize_act_codes(const std::vector<std::string>& texts);

}  // namespace tavrel::core::procedure_log
