// Internal to the backup reading and import: binds the value of an Expected
// expression or returns its error from the enclosing function.
#pragma once

#include <utility>

#include "expected/expected.h"

#define BACKUP_CONCAT_INNER(a, b) a##b
#define BACKUP_CONCAT(a, b) BACKUP_CONCAT_INNER(a, b)
#define BACKUP_TRY_ASSIGN(lhs, expr) \
  BACKUP_TRY_ASSIGN_IMPL(lhs, expr, BACKUP_CONCAT(backup_result_, __LINE__))
#define BACKUP_TRY_ASSIGN_IMPL(lhs, expr, tmp)                        \
  auto tmp = (expr);                                                  \
  if (!tmp) return ::tavrel::make_unexpected(std::move(tmp).error()); \
  lhs = std::move(tmp).value()
