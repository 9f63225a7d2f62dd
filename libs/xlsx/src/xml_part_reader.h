#pragma once

#include <expat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "xlsx/workbook_reader.h"
#include "zip_reading.h"

// Streams one part of an archive through expat: start and end tags (local
// names, namespace prefixes dropped) and character data reach the handlers.
namespace xlsx::detail {

struct XmlHandlers {
  std::function<void(std::string_view name, const XML_Char** attributes)> start;
  std::function<void(std::string_view name)> end;
  std::function<void(std::string_view text)> text;
  // Set by a handler to stop the parse with this failure.
  std::optional<ReadFailure> failure;
  // Set by a handler to end the parse at once without a failure.
  bool done = false;
};

// Parses the part `name` of `archive`. Errors: kPartMissing, kPartUnreadable,
// kTooLarge (the allowance spent), kXmlDamaged, or the handlers' failure.
tavrel::Expected<void, ReadFailure> parse_part(zip_t* archive, const std::string& name,
                                               InflateAllowance& allowance, XmlHandlers& handlers);

// Whether the part exists.
bool has_part(zip_t* archive, const std::string& name);

// The value of the attribute `name` (matched on its local name), or none.
const XML_Char* attribute(const XML_Char** attributes, std::string_view name);

}  // namespace xlsx::detail
