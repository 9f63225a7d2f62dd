#include "foundation/sync/transport/socket_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace tavrel::core {

std::optional<IpAddress> parse_ip_address(std::string_view text) {
  // inet_pton needs a terminating null, which a string_view does not promise.
  const std::string terminated(text);
  IpAddress out;
  if (inet_pton(AF_INET, terminated.c_str(), out.bytes.data()) == 1) return out;
  out.v6 = true;
  if (inet_pton(AF_INET6, terminated.c_str(), out.bytes.data()) == 1) return out;
  return std::nullopt;
}

std::string to_text(const IpAddress& address) {
  char buffer[INET6_ADDRSTRLEN] = {};
  inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), buffer, sizeof buffer);
  return buffer;
}

std::string to_text(const SocketAddress& address) {
  const std::string ip = to_text(address.ip);
  return (address.ip.v6 ? "[" + ip + "]" : ip) + ":" + std::to_string(address.port);
}

IpAddress unmap_ipv4(const IpAddress& address) {
  if (!address.v6) return address;
  static constexpr std::uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(address.bytes.data(), kMappedPrefix, sizeof kMappedPrefix) != 0) return address;
  // The other 12 bytes stay zero, so the result compares equal to the same address parsed from
  // dotted text.
  return IpAddress::v4(address.bytes[12], address.bytes[13], address.bytes[14], address.bytes[15]);
}

bool is_lan_address(const IpAddress& given) {
  const IpAddress address = unmap_ipv4(given);
  const auto& b = address.bytes;
  if (!address.v6) {
    // The mask keeps the second octet's high four bits: 172.31 gives 16 and matches, 172.32 gives
    // 32 and does not.
    return b[0] == 10 || b[0] == 127 || (b[0] == 169 && b[1] == 254) ||
           (b[0] == 172 && (b[1] & 0xf0) == 16) || (b[0] == 192 && b[1] == 168);
  }
  static constexpr std::array<std::uint8_t, 16> kLoopback = {0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 0, 1};
  return b == kLoopback || (b[0] & 0xfe) == 0xfc || (b[0] == 0xfe && (b[1] & 0xc0) == 0x80);
}

}  // namespace tavrel::core
