#pragma once

// Whether this device's vault was opened by a restore from its recovery
// key during this run and the journal has listed no procedure since: the
// data is then still to come, from another device through sync or from a
// backup's import, and the empty journal says so rather than inviting a
// first procedure. The vault gate marks the restore (and a new vault,
// which has nothing to come back); the journal marks the first procedure
// it lists. The mark lives as long as the process: a restart shows the
// usual empty journal again.
//
// Thread rules: the application's thread only.
namespace tavrel::client::lifecycle {

class RestoredVault {
 public:
  RestoredVault() = default;
  RestoredVault(const RestoredVault&) = delete;
  RestoredVault& operator=(const RestoredVault&) = delete;

  // A restore opened the vault.
  void restored() { awaitingData_ = true; }
  // A new vault was created, or the journal listed a procedure.
  void settled() { awaitingData_ = false; }
  bool awaitingData() const { return awaitingData_; }

 private:
  bool awaitingData_ = false;
};

}  // namespace tavrel::client::lifecycle
