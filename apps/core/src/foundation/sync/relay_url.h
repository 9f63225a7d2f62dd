// The check every relay address goes through before it is stored or
// accepted from a pairing text, and the built-in default relay address (a
// build setting, in normalised form).
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "expected/expected.h"
#include "foundation/errors/relay_url_problem.h"
#include "foundation/url/absolute_url.h"

namespace tavrel::core {

// The default relay address, in the form check_relay_url gives.
std::string_view default_relay_url();

// `text` trimmed, "wss://" put in front when it holds no "://", read as an
// absolute URL, http and https turned into ws and wss, and written back in
// normalised form. Errors: kUnreadable (blank, not a URL, no host, a user
// name, a password, a query or a fragment), kUnsupportedScheme (a scheme
// other than ws, wss, http, https), kInsecure (ws to a host that is not
// local; found before the user information, query and fragment).
Expected<std::string, RelayUrlProblem> check_relay_url(std::string_view text);

// A domain (lower case) is local when it is "localhost" or ends with
// ".local" or ".localhost"; an IPv4 address in 10/8, 127/8, 169.254/16,
// 172.16/12 or 192.168/16; an IPv6 address that is ::1 or in fc00::/7 or
// fe80::/10 (an IPv4 address in IPv6 form is not local).
bool is_local_host(const UrlHost& host);

}  // namespace tavrel::core
