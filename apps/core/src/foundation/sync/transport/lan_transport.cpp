#include "foundation/sync/transport/lan_transport.h"

namespace tavrel::core {

std::string LanTransport::describe() const {
  std::string address;
  for (std::size_t i = 0; i < interface_.size(); ++i) {
    if (i > 0) address += '.';
    address += std::to_string(interface_[i]);
  }
  return "LanTransport { interface: " + address + " }";
}

}  // namespace tavrel::core
