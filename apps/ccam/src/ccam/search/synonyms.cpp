/*
 * Finds a folded token in a short fixed table by linear search and returns a view of its
 * alternatives, which stays valid until the process ends because the table is never freed and its
 * words are string literals.
 */
#include "ccam/search/synonyms.h"

#include <algorithm>
#include <array>

namespace ccam {
namespace {

struct SynonymRow {
  std::string_view key;
  std::vector<SynonymAlternative> alternatives;
};

// Never destroyed: a search still running on another thread when the
// process exits reads it after the static destructors have run.
const std::vector<SynonymRow>& table() {
  // Built by the first caller; other threads arriving meanwhile wait for it, and afterwards the
  // table is only read.
  static const std::vector<SynonymRow>* const rows = new std::vector<SynonymRow>{
      {"rotule", {{"patell"}}},
      {"perone", {{"fibula"}}},
      {"astragale", {{"talus"}}},
      {"omoplate", {{"scapula"}}},
      {"cubitus", {{"ulna"}}},
      {"apophyse", {{"processus"}}},
      {"hanche", {{"coxofemoral"}}},
      {"vesicule", {{"cholecyst"}}},
      {"laparoscopie", {{"coelioscopi"}}},
      {"celioscopie", {{"coelioscopi"}}},
      {"lca", {{"ligament", "croise", "anterieur"}}},
      {"lcp", {{"ligament", "croise", "posterieur"}}},
      {"pth", {{"prothese", "coxofemoral"}}},
      {"ptg", {{"prothese", "genou"}}},
      {"ptc", {{"prothese", "coude"}}},
      {"pte", {{"prothese", "epaule"}}},
  };
  return *rows;
}

}  // namespace

std::span<const SynonymAlternative> synonyms_of(std::string_view token) {
  const auto& rows = table();
  // The whole token must equal the key: "rotule" is found, "rotules" is not.
  const auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const SynonymRow& row) { return row.key == token; });
  if (it == rows.end()) return {};
  return it->alternatives;
}

}  // namespace ccam
