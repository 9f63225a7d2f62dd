#pragma once

#include <utility>

#include "expected/expected.h"

// Declares `var` from the value of an Expected expression, or returns its
// error from the enclosing function. For the ingest sources only.
#define CCAM_INGEST_TRY_ASSIGN(var, expr)                                                 \
  auto var##_result_ = (expr);                                                            \
  if (!var##_result_) return ::tavrel::make_unexpected(std::move(var##_result_).error()); \
  auto var = std::move(*var##_result_)
