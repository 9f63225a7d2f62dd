#include "foundation/url/absolute_url.h"

#include <unicode/uidna.h>
#include <uriparser/Uri.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tavrel::core {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string range_text(const UriTextRangeA& range) {
  if (range.first == nullptr) return {};
  return std::string(range.first, static_cast<std::size_t>(range.afterLast - range.first));
}

// The bytes a web parser percent-encodes on its own, encoded ahead of the
// RFC 3986 syntax check.
std::string encode_outside_syntax(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' ||
        c == '}') {
      out += '%';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool is_forbidden_domain_byte(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  return std::strchr("#%/:<>?@[\\]^|", c) != nullptr;
}

// One part of an IPv4 address: decimal, "0x" hexadecimal or "0" octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : part) {
    const int digit = hex_value(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // already out of range
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

bool ends_in_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() &&
      std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return ipv4_number(last).has_value();
}

std::optional<std::array<std::uint8_t, 4>> parse_ipv4(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  return std::array<std::uint8_t, 4>{
      static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
      static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

// The domain in ASCII by UTS 46 (non-transitional, bidi and joiner checks,
// no STD3 rules, hyphens and lengths not checked); none on failure.
std::optional<std::string> domain_to_ascii(const std::string& domain) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(
      uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                          UIDNA_NONTRANSITIONAL_TO_UNICODE,
                      &status),
      &uidna_close);
  if (U_FAILURE(status)) return std::nullopt;
  std::string out(domain.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t length =
      uidna_nameToASCII_UTF8(idna.get(), domain.data(), static_cast<int32_t>(domain.size()),
                             out.data(), static_cast<int32_t>(out.size()), &info, &status);
  if (U_FAILURE(status)) return std::nullopt;
  constexpr std::uint32_t kIgnored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                     UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                     UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  if ((info.errors & ~kIgnored) != 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::optional<UrlHost> web_host(const UriUriA& uri) {
  UrlHost host;
  if (uri.hostData.ip6 != nullptr) {
    host.kind = UrlHostKind::kIpv6;
    std::copy(std::begin(uri.hostData.ip6->data), std::end(uri.hostData.ip6->data),
              host.ipv6.begin());
    return host;
  }
  if (uri.hostData.ipFuture.first != nullptr) return std::nullopt;
  const std::string decoded = percent_decode(range_text(uri.hostText));
  if (decoded.empty()) return std::nullopt;
  auto ascii = domain_to_ascii(decoded);
  if (!ascii || ascii->empty()) return std::nullopt;
  for (const char c : *ascii) {
    if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (ends_in_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return std::nullopt;
    host.kind = UrlHostKind::kIpv4;
    host.ipv4 = *address;
    return host;
  }
  host.kind = UrlHostKind::kDomain;
  host.text = std::move(*ascii);
  return host;
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || segment == "%2e" || segment == "%2E";
}

bool is_double_dot(std::string_view segment) {
  std::string lowered(segment);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e";
}

std::vector<std::string> resolved_path(const UriUriA& uri) {
  std::vector<std::string> out;
  for (const UriPathSegmentA* segment = uri.pathHead; segment != nullptr; segment = segment->next) {
    const std::string text = range_text(segment->text);
    const bool last = segment->next == nullptr;
    if (is_double_dot(text)) {
      if (!out.empty()) out.pop_back();
      if (last) out.emplace_back();
    } else if (is_single_dot(text)) {
      if (last) out.emplace_back();
    } else {
      out.push_back(text);
    }
  }
  return out;
}

struct UriOwner {
  UriUriA uri{};
  bool parsed = false;
  ~UriOwner() {
    if (parsed) uriFreeUriMembersA(&uri);
  }
};

}  // namespace

bool is_web_scheme(std::string_view scheme) { return default_port(scheme).has_value(); }

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::optional<AbsoluteUrl> parse_absolute_url(std::string_view text) {
  const std::string encoded = encode_outside_syntax(text);
  UriOwner owner;
  const char* error_at = nullptr;
  if (uriParseSingleUriExA(&owner.uri, encoded.data(), encoded.data() + encoded.size(),
                           &error_at) != URI_SUCCESS) {
    return std::nullopt;
  }
  owner.parsed = true;
  const UriUriA& uri = owner.uri;
  if (uri.scheme.first == nullptr) return std::nullopt;
  AbsoluteUrl url;
  url.scheme = range_text(uri.scheme);
  std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (uri.userInfo.first != nullptr) {
    const std::string info = range_text(uri.userInfo);
    const std::size_t colon = info.find(':');
    url.username = info.substr(0, colon);
    if (colon != std::string::npos) url.password = info.substr(colon + 1);
  }
  const bool web = is_web_scheme(url.scheme);
  if (uri.hostText.first != nullptr) {
    if (web) {
      auto host = web_host(uri);
      if (!host) return std::nullopt;
      url.host = std::move(*host);
    } else if (uri.hostData.ip6 != nullptr) {
      UrlHost host;
      host.kind = UrlHostKind::kIpv6;
      std::copy(std::begin(uri.hostData.ip6->data), std::end(uri.hostData.ip6->data),
                host.ipv6.begin());
      url.host = host;
    } else {
      url.host = UrlHost{UrlHostKind::kOpaque, range_text(uri.hostText), {}, {}};
    }
  }
  if (uri.portText.first != nullptr && uri.portText.first != uri.portText.afterLast) {
    std::uint32_t port = 0;
    for (const char* c = uri.portText.first; c != uri.portText.afterLast; ++c) {
      port = port * 10 + static_cast<std::uint32_t>(*c - '0');
      if (port > 65535) return std::nullopt;
    }
    url.port = static_cast<std::uint16_t>(port);
  }
  url.path = resolved_path(uri);
  if (uri.query.first != nullptr) url.query = range_text(uri.query);
  if (uri.fragment.first != nullptr) url.fragment = range_text(uri.fragment);
  return url;
}

std::string serialize_host(const UrlHost& host) {
  switch (host.kind) {
    case UrlHostKind::kDomain:
    case UrlHostKind::kOpaque:
      return host.text;
    case UrlHostKind::kIpv4:
      return std::to_string(host.ipv4[0]) + "." + std::to_string(host.ipv4[1]) + "." +
             std::to_string(host.ipv4[2]) + "." + std::to_string(host.ipv4[3]);
    case UrlHostKind::kIpv6:
      break;
  }
  std::array<std::uint16_t, 8> pieces{};
  for (std::size_t i = 0; i < 8; ++i) {
    pieces[i] = static_cast<std::uint16_t>(host.ipv6[2 * i] << 8 | host.ipv6[2 * i + 1]);
  }
  // The first longest run of two or more zero pieces is compressed.
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && pieces[end] == 0) ++end;
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    i = end;
  }
  std::string out = "[";
  static constexpr char kLowerHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string piece;
    for (std::uint16_t value = pieces[i]; value != 0; value >>= 4) {
      piece.insert(piece.begin(), kLowerHex[value & 0x0F]);
    }
    out += piece.empty() ? "0" : piece;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

std::string serialize_url(const AbsoluteUrl& url) {
  std::string out = url.scheme + ":";
  if (url.host) {
    out += "//";
    if (!url.username.empty() || !url.password.empty()) {
      out += url.username;
      if (!url.password.empty()) out += ":" + url.password;
      out += '@';
    }
    out += serialize_host(*url.host);
    if (url.port && url.port != default_port(url.scheme)) out += ":" + std::to_string(*url.port);
  }
  if (url.path.empty()) {
    if (is_web_scheme(url.scheme)) out += '/';
  } else {
    for (const auto& segment : url.path) out += "/" + segment;
  }
  if (url.query) out += "?" + *url.query;
  if (url.fragment) out += "#" + *url.fragment;
  return out;
}

}  // namespace tavrel::core
