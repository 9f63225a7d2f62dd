// Absolute URLs read the way web URL parsers read them, for the few URLs the
// core handles itself (relay addresses, the pairing text). The syntax is
// checked by uriparser; on top of it this module applies the web's rules for
// what a parser accepts and how a URL is written back: the scheme in lower
// case, hosts of the web's schemes read as an IPv6 address, an IPv4 address
// (also in its short, octal and hexadecimal forms) or a domain mapped to
// ASCII by UTS 46, the default port dropped, dot segments of the path
// resolved and an empty path written "/".
//
// Bytes that are not ASCII, and the space, '"', '<', '>', '`', '{' and '}',
// are percent-encoded before the syntax check, as a web parser encodes them.
// Other characters outside RFC 3986 ('\', '|', '^', a tab inside the text)
// make the text unreadable here, where a web parser would accept some.
//
// Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::core {

enum class UrlHostKind : std::uint8_t { kDomain, kIpv4, kIpv6, kOpaque };

// A URL's host. `text` holds the domain in ASCII (lower case) for kDomain
// and the host as written for kOpaque (a scheme outside the web's); the
// address bytes, network order, for the two address kinds.
struct UrlHost {
  UrlHostKind kind = UrlHostKind::kDomain;
  std::string text;
  std::array<std::uint8_t, 4> ipv4{};
  std::array<std::uint8_t, 16> ipv6{};
};

struct AbsoluteUrl {
  // Lower case.
  std::string scheme;
  // As written (percent-encoded); empty when absent.
  std::string username;
  std::string password;
  std::optional<UrlHost> host;
  std::optional<std::uint16_t> port;
  // The path's segments after dot segments are resolved, percent-encoded.
  std::vector<std::string> path;
  // As written, without "?" and "#"; none when absent, empty for a bare "?".
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// Whether `scheme` (lower case) is one of the web's schemes whose hosts are
// domains or addresses: ftp, http, https, ws, wss.
bool is_web_scheme(std::string_view scheme);

// The default port of a web scheme; none for the others.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// `text` read as an absolute URL; none when it is not one (no scheme, a
// syntax error, a host that does not map to ASCII or a bad address, a port
// above 65535).
std::optional<AbsoluteUrl> parse_absolute_url(std::string_view text);

// The host written as a URL writes it: an IPv6 address in brackets,
// compressed, in lower case; an IPv4 address in dotted decimal.
std::string serialize_host(const UrlHost& host);

// The whole URL written back: scheme, "://", user information when present,
// host, port unless it is the scheme's default, path ("/" when empty for a
// web scheme), query and fragment.
std::string serialize_url(const AbsoluteUrl& url);

}  // namespace tavrel::core
