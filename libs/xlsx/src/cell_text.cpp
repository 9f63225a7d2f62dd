#include "xlsx/cell_text.h"

#include <algorithm>

#include "utf8_walk.h"

namespace xlsx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Whether `text` starts with an escape "_xHHHH_".
bool starts_with_escape(std::string_view text) {
  return text.size() >= 7 && text[0] == '_' && text[1] == 'x' && is_hex(text[2]) &&
         is_hex(text[3]) && is_hex(text[4]) && is_hex(text[5]) && text[6] == '_';
}

void append_escape(std::string& out, char32_t unit) {
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(unit >> shift) & 0xF];
  out += '_';
}

// Characters XML 1.0 cannot carry, even as a character reference.
bool is_xml_forbidden(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

std::optional<CellTextSize> append_cell_text(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  CellTextSize size;
  std::size_t line = 0;
  std::size_t run = 0;  // start of the bytes that need no escaping
  std::size_t i = 0;
  const auto flush = [&](std::size_t end) { out.append(text.data() + run, end - run); };
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '>' && b != '_') {
      ++i, ++size.chars, ++line;
      continue;
    }
    std::size_t length = 1;
    char32_t c = b;
    if (b >= 0x80) {
      const detail::Utf8Char decoded = detail::next_utf8(text.substr(i));
      if (decoded.length == 0) {
        out.resize(start);
        return std::nullopt;
      }
      c = decoded.value;
      length = decoded.length;
    }
    ++size.chars;
    if (c == '\n') {
      size.longest_line = std::max(size.longest_line, line);
      line = 0;
    } else {
      ++line;
    }
    const char* replacement = nullptr;
    switch (c) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '\r':
        replacement = "&#13;";
        break;
      case '_':
        if (starts_with_escape(text.substr(i))) replacement = "_x005F_";
        break;
      default:
        break;
    }
    if (replacement != nullptr) {
      flush(i);
      out += replacement;
      run = i + 1;
    } else if (is_xml_forbidden(c)) {
      flush(i);
      append_escape(out, c);
      run = i + length;
    }
    i += length;
  }
  flush(text.size());
  size.longest_line = std::max(size.longest_line, line);
  return size;
}

void append_attribute_text(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

std::string decode_cell_escapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!starts_with_escape(text.substr(i))) {
      out += text[i++];
      continue;
    }
    const auto unit_at = [&](std::size_t at) {
      char32_t unit = 0;
      for (std::size_t k = 2; k < 6; ++k) unit = (unit << 4) | hex_value(text[at + k]);
      return unit;
    };
    const char32_t unit = unit_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && starts_with_escape(text.substr(i + 7))) {
      const char32_t low = unit_at(i + 7);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        detail::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 14;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out.append(text.substr(i, 7));
    } else {
      detail::append_utf8(out, unit);
    }
    i += 7;
  }
  return out;
}

}  // namespace xlsx
