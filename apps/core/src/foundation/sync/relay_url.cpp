/*
 * Normalises a relay address and refuses one that would go unencrypted to a host that is not
 * local. The checks run in a fixed order, so an address with several problems reports the first
 * one found.
 */
#include "foundation/sync/relay_url.h"

#include <algorithm>

#include "tavrel_shared/text/white_space.h"

#ifndef TAVREL_DEFAULT_RELAY_URL
#error "TAVREL_DEFAULT_RELAY_URL is a build setting"
#endif

namespace tavrel::core {
namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string_view default_relay_url() { return TAVREL_DEFAULT_RELAY_URL; }

Expected<std::string, RelayUrlProblem> check_relay_url(std::string_view text) {
  const std::string_view trimmed = text::trim_white_space(text);
  if (trimmed.empty()) return make_unexpected(RelayUrlProblem::kUnreadable);
  std::string candidate(trimmed);
  // Must come before parsing: "localhost:8080" gets the wss scheme instead of having "localhost"
  // read as its scheme.
  if (candidate.find("://") == std::string::npos) candidate.insert(0, "wss://");
  auto url = parse_absolute_url(candidate);
  if (!url) return make_unexpected(RelayUrlProblem::kUnreadable);
  if (url->scheme == "http") {
    url->scheme = "ws";
  } else if (url->scheme == "https") {
    url->scheme = "wss";
  } else if (url->scheme != "ws" && url->scheme != "wss") {
    return make_unexpected(RelayUrlProblem::kUnsupportedScheme);
  }
  if (!url->host) return make_unexpected(RelayUrlProblem::kUnreadable);
  if (url->scheme == "ws" && !is_local_host(*url->host)) {
    return make_unexpected(RelayUrlProblem::kInsecure);
  }
  if (!url->username.empty() || !url->password.empty() || url->query || url->fragment) {
    return make_unexpected(RelayUrlProblem::kUnreadable);
  }
  return serialize_url(*url);
}

bool is_local_host(const UrlHost& host) {
  switch (host.kind) {
    case UrlHostKind::kDomain: {
      std::string name = host.text;
      // Lower-cases ASCII letters only, so the result does not depend on the locale.
      std::transform(name.begin(), name.end(), name.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
      return name == "localhost" || ends_with(name, ".local") || ends_with(name, ".localhost");
    }
    case UrlHostKind::kIpv4: {
      const auto& a = host.ipv4;
      // The mask keeps the high four bits of the second byte: 16 to 31 all give 16, while 32 gives
      // 32 and is not local.
      return a[0] == 10 || a[0] == 127 || (a[0] == 169 && a[1] == 254) ||
             (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
    }
    case UrlHostKind::kIpv6: {
      const auto& a = host.ipv6;
      const bool loopback =
          std::all_of(a.begin(), a.end() - 1, [](std::uint8_t b) { return b == 0; }) && a[15] == 1;
      // 0xFE drops the lowest bit, so fc and fd both match; 0xC0 keeps the top two bits, so fe80
      // to febf match and fec0 does not.
      return loopback || (a[0] & 0xFE) == 0xFC || (a[0] == 0xFE && (a[1] & 0xC0) == 0x80);
    }
    case UrlHostKind::kOpaque:
      break;
  }
  return false;
}

}  // namespace tavrel::core
