// IP and socket addresses as the sync transport and engine pass them around,
// without the socket library's types, and the test of which addresses are
// on the local network.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::core {

// An IPv4 address (the first 4 bytes) or an IPv6 address (all 16). Plain
// value, ordered for use as a map key.
struct IpAddress {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes{};

  static IpAddress v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return IpAddress{false, {a, b, c, d}};
  }
  friend auto operator<=>(const IpAddress&, const IpAddress&) = default;
};

struct SocketAddress {
  IpAddress ip;
  std::uint16_t port = 0;
  friend auto operator<=>(const SocketAddress&, const SocketAddress&) = default;
};

// The address written in `text` (dotted IPv4, or IPv6 text without
// brackets); none when it is neither.
std::optional<IpAddress> parse_ip_address(std::string_view text);
std::string to_text(const IpAddress& address);
// "a.b.c.d:port" or "[v6]:port".
std::string to_text(const SocketAddress& address);

// ::ffff:a.b.c.d as a.b.c.d; every other address unchanged.
IpAddress unmap_ipv4(const IpAddress& address);

// Whether `address` is on the local network: after unmap_ipv4, IPv4 with
// first octet 10 or 127, or in 169.254.0.0/16, 172.16.0.0/12 or
// 192.168.0.0/16; IPv6 ::1, fc00::/7 or fe80::/10. Everything else (0.0.0.0,
// ::, every public address) is not.
bool is_lan_address(const IpAddress& address);

}  // namespace tavrel::core
