#pragma once

#include <string>

namespace tavrel::core::procedure_log {

// A stored template as the template list shows it. Fields in their frozen
// bridge order. Plain value type.
struct ProcedureTemplate {
  std::string id;
  std::string name;

  friend bool operator==(const ProcedureTemplate&, const ProcedureTemplate&) = default;
};

}  // namespace tavrel::core::procedure_log
