/*
 * Feeds the inflated chunks of an archive part to expat, whose C callbacks find the caller's
 * handlers through a context on the stack of parse_part. After each callback, a set failure or
 * done stops the parser, which makes XML_Parse return an error; the loop then reads the same two
 * fields to tell a requested stop from damaged XML.
 */
#include "xml_part_reader.h"

#include <array>

namespace xlsx::detail {
namespace {

// Cuts after the last colon, so "x:row" gives "row". The view points into the caller's string, so
// a handler that keeps a name must copy it.
std::string_view local_name(const XML_Char* name) {
  std::string_view n(name);
  const auto colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

struct Context {
  XML_Parser parser;
  XmlHandlers* handlers;
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* context = static_cast<Context*>(data);
  if (context->handlers->start) context->handlers->start(local_name(name), attributes);
  if (context->handlers->failure || context->handlers->done) {
    // XML_FALSE makes the stop final. Expat may still deliver a pending call afterwards, such as
    // the end of an empty element.
    XML_StopParser(context->parser, XML_FALSE);
  }
}

void XMLCALL on_end(void* data, const XML_Char* name) {
  auto* context = static_cast<Context*>(data);
  if (context->handlers->end) context->handlers->end(local_name(name));
  if (context->handlers->failure || context->handlers->done) {
    XML_StopParser(context->parser, XML_FALSE);
  }
}

// Expat may split one run of text over several calls, so a handler must append the pieces. The
// text has no terminating null, hence the length.
void XMLCALL on_text(void* data, const XML_Char* text, int length) {
  auto* context = static_cast<Context*>(data);
  if (context->handlers->text) {
    context->handlers->text(std::string_view(text, static_cast<std::size_t>(length)));
  }
  if (context->handlers->failure || context->handlers->done) {
    XML_StopParser(context->parser, XML_FALSE);
  }
}

}  // namespace

bool has_part(zip_t* archive, const std::string& name) {
  return zip_name_locate(archive, name.c_str(), 0) >= 0;
}

const XML_Char* attribute(const XML_Char** attributes, std::string_view name) {
  // Names and values alternate up to a null, hence the step of two; the first match wins.
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
    if (local_name(a[0]) == name) return a[1];
  }
  return nullptr;
}

tavrel::Expected<void, ReadFailure> parse_part(zip_t* archive, const std::string& name,
                                               InflateAllowance& allowance, XmlHandlers& handlers) {
  const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  if (index < 0) return tavrel::make_unexpected(ReadFailure::kPartMissing);
  zip_file_t* part = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (part == nullptr) return tavrel::make_unexpected(ReadFailure::kPartUnreadable);
  XML_Parser parser = XML_ParserCreate("UTF-8");
  Context context{parser, &handlers};
  XML_SetUserData(parser, &context);
  XML_SetElementHandler(parser, on_start, on_end);
  XML_SetCharacterDataHandler(parser, on_text);
  std::optional<ReadFailure> failure;
  std::array<std::uint8_t, 8192> buffer;
  for (;;) {
    std::size_t count = 0;
    const PartRead read = read_part(part, allowance, buffer, &count);
    if (read == PartRead::kAllowanceSpent) {
      failure = ReadFailure::kTooLarge;
      break;
    }
    if (read == PartRead::kFailed) {
      failure = ReadFailure::kPartUnreadable;
      break;
    }
    // The end arrives as a separate read with count 0, and passing it as final lets expat reject
    // an empty part or one with unclosed elements.
    const bool last = read == PartRead::kEnd;
    if (XML_Parse(parser, reinterpret_cast<const char*>(buffer.data()), static_cast<int>(count),
                  last) != XML_STATUS_OK) {
      // A failure takes precedence over done, and done alone leaves the result a success.
      if (handlers.failure) {
        failure = *handlers.failure;
      } else if (!handlers.done) {
        failure = ReadFailure::kXmlDamaged;
      }
      break;
    }
    if (last) break;
  }
  XML_ParserFree(parser);
  zip_fclose(part);
  if (failure) return tavrel::make_unexpected(*failure);
  return {};
}

}  // namespace xlsx::detail
