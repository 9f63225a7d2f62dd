// Internal to the record stores: binds the value of an Expected expression
// or returns its error from the enclosing function.
#pragma once

#include <utility>

#include "expected/expected.h"

#define RECORDS_CONCAT_INNER(a, b) a##b
#define RECORDS_CONCAT(a, b) RECORDS_CONCAT_INNER(a, b)
#define RECORDS_TRY_ASSIGN(lhs, expr) \
  RECORDS_TRY_ASSIGN_IMPL(lhs, expr, RECORDS_CONCAT(records_result_, __LINE__))
#define RECORDS_TRY_ASSIGN_IMPL(lhs, expr, tmp)                       \
  auto tmp = (expr);                                                  \
  if (!tmp) return ::tavrel::make_unexpected(std::move(tmp).error()); \
  lhs = std::move(tmp).value()
