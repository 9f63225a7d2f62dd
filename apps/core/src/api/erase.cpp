/*
 * Counts the stored data, previews an erase and carries it out. The two reads take the services of
 * the open session, whereas the erase takes its session from the PIN proof.
 */
#include "api/erase.h"

#include <utility>

#include "api/pin_proof.h"
#include "api/session_services.h"
#include "api/vault_arguments.h"
#include "interop/session.h"
#include "modules/procedure_log/application/erase/erase_service.h"

namespace tavrel::core::erase {

Expected<procedure_log::DataInventory, CoreError> data_inventory() {
  auto services = api::session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return api::converted(procedure_log::erase_service(**services).inventory());
}

Expected<procedure_log::EraseReport, CoreError> preview_erase(procedure_log::EraseScope scope) {
  auto services = api::session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return api::converted(procedure_log::erase_service(**services).preview(scope));
}

Expected<procedure_log::EraseReport, CoreError> erase_data(procedure_log::EraseScope scope,
                                                           std::string&& pin,
                                                           Bytes&& device_secret) {
  // Declared first so that it is destroyed last, which covers the early return on a failed proof
  // as well. Both parameters are references, so the caller's own buffers are wiped, not copies.
  vault::WipeOnReturn wiped(pin, device_secret);
  std::shared_ptr<Session> session;
  {
    // The master key the check opens is dropped with the proof, and the
    // vault lock with it: the erase itself needs neither.
    auto proof = vault::prove_pin(pin, device_secret);
    if (!proof) return make_unexpected(std::move(proof).error());
    // The session is moved out before the proof is destroyed at the end of this block; the shared
    // pointer keeps its services alive for the erase below.
    session = std::move(proof->session);
  }
  return api::converted(procedure_log::erase_service(*session->services).erase(scope));
}

}  // namespace tavrel::core::erase
