// The first difference between two JSON values, for the tests that compare
// documents as JSON with the reference engine's.
#pragma once

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace crdt::testing {

// The first difference between two JSON values: its path and both values
// there (long ones cut short); empty when they are equal.
inline std::string first_json_difference(const nlohmann::json& ours,
                                         const nlohmann::json& reference,
                                         const std::string& path = "") {
  if (ours == reference) return {};
  const auto show = [](const nlohmann::json& j) {
    const std::string s = j.dump();
    return s.size() > 300 ? s.substr(0, 300) + "..." : s;
  };
  const std::string at = path.empty() ? "/" : path;
  if (ours.is_object() && reference.is_object()) {
    for (const auto& [k, v] : reference.items()) {
      if (!ours.contains(k)) return "at " + path + "/" + k + ": ours none, reference " + show(v);
      if (auto d = first_json_difference(ours[k], v, path + "/" + k); !d.empty()) return d;
    }
    for (const auto& [k, v] : ours.items())
      if (!reference.contains(k))
        return "at " + path + "/" + k + ": ours " + show(v) + ", reference none";
  } else if (ours.is_array() && reference.is_array()) {
    for (std::size_t i = 0; i < std::min(ours.size(), reference.size()); ++i) {
      const std::string p = path + "/" + std::to_string(i);
      if (auto d = first_json_difference(ours[i], reference[i], p); !d.empty()) return d;
    }
    return "at " + at + ": ours " + std::to_string(ours.size()) + " items, reference " +
           std::to_string(reference.size());
  }
  return "at " + at + ": ours " + show(ours) + ", reference " + show(reference);
}

}  // namespace crdt::testing
