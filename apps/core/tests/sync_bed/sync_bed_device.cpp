// sync-bed-device: one device of the multi-device sync bed, in a process of
// its own with its own data directory, listening and dialling on the
// loopback address given. The bed's orchestrator (sync_bed.py) writes one
// command a line on standard input; each gets one JSON line on standard
// output, {"ok":true,...} or {"ok":false,"error":...}:
//
//   create                  a new vault; {"device_id","pairing","master_key"}
//   restore PAIRING         joins the vault of a pairing text and takes
//                           its sync settings (when it says sync is on) as
//                           the app's vault gate does; {"device_id"}
//   unlock | lock           opens or closes the vault (the PIN and the device
//                           secret the process keeps in DIR)
//   reveal                  the vault's recovery code; {"code"}
//   sync on|off             switches sync on or off
//   sync_settings           {"enabled","relay"} (relay null when none)
//   beacon                  the engine's last advertisement, or null
//   sight PORT ADDR K=V...  reports a sighting of another device's beacon
//   status                  {"phase","peers","syncing","last_sync","unsaved"}
//   status_items            the status stream's items since the last call
//                           (the same fields, or "end" for its end)
//   remote_items            the remote-change stream's items since the last
//                           call (document names, "*", or "end")
//   hold_remote | release_remote
//                           stops taking the remote-change stream's items
//                           (its task waits in its post), then takes them
//   link_ends               the links that ended since the last call:
//                           {"link","inbound","peer","outcome"}
//   edit SEED COUNT         COUNT random journal and catalog edits
//   fill COUNT [TAG]        COUNT new procedures, named NomTAG1, NomTAG2, ...
//   device_actor            from now on, this session writes every document
//                           under the device id itself, as builds before the
//                           per-opening actors did (to make the forked
//                           histories of copied folders those builds left)
//   flood COUNT             COUNT renames of this device, each pushed to the
//                           peers at once (sync now)
//   heads                   {"heads":{document:[hex...]}}
//   save DIR                each document's full save as DIR/<name>.bin
//   linked                  the linked devices
//   remove ID | reset | erase | sync_now | rename NAME
//   call ID HEX             asynchronous operation ID with the request HEX
//                           (its wire form, made by the caller);
//                           {"reply":HEX} of the whole reply on success
//   quit                    ends as the user interface does at its quit
//                           (the core told through its shutdown callback),
//                           then exits
//
// Every call but `heads` and `save` goes through the library's C entry
// points. The vault is made and reached with the fixed test PIN; the device
// secret is kept in DIR/sync-bed.secret so a restarted process can unlock.
// The process ends with its parent (PR_SET_PDEATHSIG), so a killed
// orchestrator leaves no device behind.
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bridge_calls.h"
#include "foundation/documents/document_registry.h"
#include "foundation/sync/link_end_observer.h"
#include "foundation/sync/transport/lan_transport.h"
#include "foundation/vault/recovery_code.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "interop/shared_runtime.h"
#include "orvane_core.h"
#include "tavrel_shared/ids/device_id.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::sync_bed {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kPin = "135790";
constexpr const char* kSecretFile = "sync-bed.secret";
constexpr auto kCallLimit = 60s;

// Operation ids of the interface.
enum Operation : std::int32_t {
  kInitApp = 41,
  kCreateVault = 20,
  kRestoreVault = 84,
  kParsePairing = 65,
  kPairingPayload = 64,
  kUnlock = 102,
  kLock = 56,
  kEraseEverywhere = 33,
  kResetDevice = 80,
  kUpdateSyncSettings = 109,
  kSyncSettings = 100,
  kSighted = 98,
  kSyncNow = 99,
  kCurrentStatus = 22,
  kLinkedDevices = 48,
  kRemoveDevice = 76,
  kRenameDevice = 78,
  kWatchBeacon = 112,
  kWatchStatus = 113,
  kWatchRemoteChanges = 111,
  kRevealRecoveryCode = 85,
  kBlankProcedure = 14,
  kNewProcedureId = 61,
  kSaveProcedure = 86,
  kDuplicateProcedure = 29,
  kDeleteProcedure = 25,
  kEnsureCatalogItem = 31,
};

std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void answer(const std::string& fields) {
  std::cout << "{\"ok\":true" << (fields.empty() ? "" : "," + fields) << "}" << std::endl;
}

void refuse(const std::string& error) {
  std::cout << "{\"ok\":false,\"error\":" << json_text(error) << "}" << std::endl;
}

bool succeeded(const std::optional<Bytes>& reply) {
  return reply && !reply->empty() && (*reply)[0] == ORVANE_REPLY_SUCCESS;
}

std::string why(const std::optional<Bytes>& reply) {
  return reply ? error_text(*reply) : "no reply in time";
}

class Device {
 public:
  Device(fs::path dir, std::array<std::uint8_t, 4> host) : dir_(std::move(dir)), host_(host) {}

  void start() {
    register_ports();
    // As the user interface does: counted now, told at the end.
    shutdown_ = new_shutdown_callback();
    if (!succeeded(call_async(kInitApp, Request(), kCallLimit))) {
      std::cerr << "sync-bed-device: init_app failed\n";
      std::exit(2);
    }
    core::start_shared_runtime();
    const std::string name = "Poste " + std::to_string(host_[3]);
    auto opened =
        core::open_core_state({dir_.string(), "linux", name},
                              std::make_shared<const core::SystemClock>(), core::shared_runtime());
    if (!opened) {
      std::cerr << "sync-bed-device: the core did not open its state\n";
      std::exit(2);
    }
    // The test seam: this device listens and dials on its own loopback
    // address instead of 0.0.0.0.
    (*opened)->transports = {std::make_shared<const core::LanTransport>(host_)};
    (*opened)->link_ended = [this](const core::LinkEndReport& report) {
      std::lock_guard<std::mutex> held(ends_mutex_);
      link_ends_.push_back(report);
    };
    core::install_core_state(std::move(*opened));
  }

  // The host's end, as the user interface's quit: the core is told, then
  // the process leaves.
  void end() {
    if (shutdown_ != nullptr) shutdown_(nullptr);
  }

  void run(const std::string& command, std::istringstream& args) {
    if (command == "create") return create();
    if (command == "restore") return restore(word(args));
    if (command == "unlock") return unlock();
    if (command == "reveal") return reveal();
    if (command == "lock") return simple(call_sync(kLock, Request()));
    if (command == "sync") return set_sync(word(args) == "on");
    if (command == "sync_settings") return sync_settings();
    if (command == "beacon") return beacon();
    if (command == "sight") return sight(args);
    if (command == "status") return status();
    if (command == "status_items") return status_items();
    if (command == "remote_items") return remote_items();
    if (command == "hold_remote" || command == "release_remote") {
      if (!remote_port_) return refuse("no remote-change stream");
      command == "hold_remote" ? hold_port(*remote_port_) : release_port(*remote_port_);
      return answer("");
    }
    if (command == "link_ends") return link_ends();
    if (command == "flood") return flood(std::stoi(word(args)));
    if (command == "edit") {
      const auto seed = std::stoull(word(args));
      return edit(seed, std::stoi(word(args)));
    }
    if (command == "fill") {
      const int count = std::stoi(word(args));
      return fill(count, word(args));
    }
    if (command == "device_actor") return device_actor();
    if (command == "heads") return heads();
    if (command == "save") return save(word(args));
    if (command == "linked") return linked();
    if (command == "remove") {
      return simple(call_async(kRemoveDevice, Request().text(word(args)), kCallLimit));
    }
    if (command == "rename") {
      return simple(call_async(kRenameDevice, Request().text(word(args)), kCallLimit));
    }
    if (command == "sync_now") return simple(call_async(kSyncNow, Request(), kCallLimit));
    if (command == "call") {
      const auto id = static_cast<std::int32_t>(std::stol(word(args)));
      return call(id, word(args));
    }
    if (command == "reset") {
      return simple(call_async(kResetDevice, Request().text(kPin).bytes(secret()), kCallLimit));
    }
    if (command == "erase") {
      return simple(call_async(kEraseEverywhere, Request().text(kPin).bytes(secret()), kCallLimit));
    }
    refuse("unknown command " + command);
  }

 private:
  static std::string word(std::istringstream& args) {
    std::string out;
    args >> out;
    return out;
  }

  static void simple(const std::optional<Bytes>& reply) {
    if (succeeded(reply)) return answer("");
    refuse(why(reply));
  }

  // One operation with a request the caller encoded, for checks that need
  // a call the commands above do not make.
  static void call(std::int32_t id, const std::string& hex) {
    Bytes request;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      const int high = hex_digit(hex[i]);
      const int low = hex_digit(hex[i + 1]);
      if (high < 0 || low < 0) return refuse("bad request text");
      request.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    if (hex.size() % 2 != 0) return refuse("bad request text");
    const auto reply = call_async(id, Request().raw(request), kCallLimit);
    if (!succeeded(reply)) return refuse(why(reply));
    answer("\"reply\":" + json_text(ids::hex_encode(*reply)));
  }
  static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string device_id() const {
    auto session = core::current_session();
    if (!session) return "";
    return ids::device_id_to_hex((*session)->device_id);
  }

  void keep_secret(const Bytes& secret) {
    std::ofstream out(dir_ / kSecretFile, std::ios::binary | std::ios::trunc);
    out << ids::hex_encode(secret);
  }

  Bytes secret() const {
    std::ifstream in(dir_ / kSecretFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
      out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
  }

  // The three sync streams of the open vault, as the user interface keeps
  // them; they end at its lock.
  void watch() {
    // The last session's advertisement is not this one's.
    last_beacon_.clear();
    beacon_port_ = start_stream(kWatchBeacon);
    status_port_ = start_stream(kWatchStatus);
    remote_port_ = start_stream(kWatchRemoteChanges);
  }

  // Reads the Enrollment of a create or restore reply and keeps its secret
  // (and, for the bed's key checks, the vault's master key).
  bool enrolled(const std::optional<Bytes>& reply) {
    if (!succeeded(reply)) {
      refuse(why(reply));
      return false;
    }
    Reply in(*reply);
    in.u8();
    keep_secret(in.bytes());
    auto master = core::vault::decode_recovery_code(in.text());
    master_key_ = master ? ids::hex_encode(master->span()) : "";
    watch();
    return true;
  }

  void create() {
    if (!enrolled(call_async(kCreateVault, Request().text(kPin), kCallLimit))) return;
    auto pairing = call_async(kPairingPayload, Request().text(kPin).bytes(secret()), kCallLimit);
    if (!succeeded(pairing)) return refuse(why(pairing));
    Reply in(*pairing);
    in.u8();
    answer("\"device_id\":" + json_text(device_id()) + ",\"pairing\":" + json_text(in.text()) +
           ",\"master_key\":" + json_text(master_key_));
  }

  void restore(const std::string& pairing) {
    Bytes parsed = call_sync(kParsePairing, Request().text(pairing));
    if (parsed.empty() || parsed[0] != ORVANE_REPLY_SUCCESS) return refuse(error_text(parsed));
    Reply info(parsed);
    info.u8();
    const std::string code = info.text();
    const bool sync = info.u8() == 1;
    const std::optional<std::string> relay = info.optional_text();
    if (!info.ok()) return refuse("unreadable pairing info");
    auto reply = call_async(kRestoreVault, Request().text(code).text(kPin).u8(0), kCallLimit);
    if (!enrolled(reply)) return;
    if (sync) {
      Request settings;
      if (relay) {
        settings.u8(1).text(*relay);
      } else {
        settings.u8(0);
      }
      auto stored = call_async(kUpdateSyncSettings, settings.u8(1), kCallLimit);
      if (!succeeded(stored)) return refuse("sync settings: " + why(stored));
    }
    answer("\"device_id\":" + json_text(device_id()));
  }

  void sync_settings() {
    auto reply = call_async(kSyncSettings, Request(), kCallLimit);
    if (!succeeded(reply)) return refuse(why(reply));
    Reply in(*reply);
    in.u8();
    const std::optional<std::string> relay = in.optional_text();
    const bool enabled = in.u8() == 1;
    answer(std::string("\"enabled\":") + (enabled ? "true" : "false") +
           ",\"relay\":" + (relay ? json_text(*relay) : std::string("null")));
  }

  void reveal() {
    auto reply = call_async(kRevealRecoveryCode, Request().text(kPin).bytes(secret()), kCallLimit);
    if (!succeeded(reply)) return refuse(why(reply));
    Reply in(*reply);
    in.u8();
    answer("\"code\":" + json_text(in.text()));
  }

  void unlock() {
    auto reply = call_async(kUnlock, Request().text(kPin).bytes(secret()), kCallLimit);
    if (!succeeded(reply)) return refuse(why(reply));
    watch();
    answer("\"device_id\":" + json_text(device_id()));
  }

  void set_sync(bool on) {
    simple(call_async(kUpdateSyncSettings, Request().u8(0).u8(on ? 1 : 0), kCallLimit));
  }

  void beacon() {
    if (beacon_port_) {
      if (auto item = latest_message(*beacon_port_)) last_beacon_ = std::move(*item);
    }
    Reply in(last_beacon_);
    if (last_beacon_.empty() || in.u8() != ORVANE_REPLY_SUCCESS || in.u8() != 1) {
      return answer("\"beacon\":null");
    }
    std::string fields = "\"beacon\":{\"type\":" + json_text(in.text());
    fields += ",\"name\":" + json_text(in.text());
    fields += ",\"port\":" + std::to_string(in.u16()) + ",\"attributes\":[";
    const std::uint32_t count = in.u32();
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
      const std::string key = in.text();
      fields += std::string(i ? "," : "") + "[" + json_text(key) + "," + json_text(in.text()) + "]";
    }
    answer(fields + "]}");
  }

  // sight PORT ADDR K=V ...
  void sight(std::istringstream& args) {
    const auto port = static_cast<std::uint16_t>(std::stoi(word(args)));
    const std::string address = word(args);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (std::string pair = word(args); !pair.empty(); pair = word(args)) {
      const auto equals = pair.find('=');
      attributes.emplace_back(pair.substr(0, equals),
                              equals == std::string::npos ? "" : pair.substr(equals + 1));
    }
    Request request;
    request.u16(port).u32(static_cast<std::uint32_t>(attributes.size()));
    for (const auto& [key, value] : attributes) request.text(key).text(value);
    request.u32(1).text(address);
    simple(call_async(kSighted, request, kCallLimit));
  }

  // The fields of a SyncStatus after its action byte.
  static std::string status_fields(Reply& in) {
    const std::uint32_t phase = in.u32();
    const std::uint32_t peers = in.u32();
    const bool syncing = in.u8() == 1;
    const auto last = in.optional_i64();
    const bool unsaved = in.u8() == 1;
    return "\"phase\":" + std::to_string(phase) + ",\"peers\":" + std::to_string(peers) +
           ",\"syncing\":" + (syncing ? "true" : "false") +
           ",\"last_sync\":" + (last ? std::to_string(*last) : "null") +
           ",\"unsaved\":" + (unsaved ? "true" : "false");
  }

  void status() {
    auto reply = call_async(kCurrentStatus, Request(), kCallLimit);
    if (!succeeded(reply)) return refuse(why(reply));
    Reply in(*reply);
    in.u8();
    answer(status_fields(in));
  }

  void status_items() {
    std::string items = "\"items\":[";
    bool first = true;
    while (status_port_) {
      auto item = next_message(*status_port_, std::chrono::milliseconds(0));
      if (!item) break;
      Reply in(*item);
      const std::uint8_t action = in.u8();
      std::string fields = action == ORVANE_REPLY_SUCCESS         ? "{" + status_fields(in) + "}"
                           : action == ORVANE_REPLY_END_OF_STREAM ? "\"end\""
                                                                  : "\"bad\"";
      if (!in.at_end()) fields = "\"bad\"";
      items += (first ? "" : ",") + fields;
      first = false;
    }
    answer(items + "]");
  }

  void remote_items() {
    std::string items = "\"items\":[";
    bool first = true;
    while (remote_port_) {
      auto item = next_message(*remote_port_, std::chrono::milliseconds(0));
      if (!item) break;
      Reply in(*item);
      const std::uint8_t action = in.u8();
      std::string text = action == ORVANE_REPLY_SUCCESS         ? json_text(in.text())
                         : action == ORVANE_REPLY_END_OF_STREAM ? "\"end\""
                                                                : "\"bad\"";
      if (!in.ok() || !in.at_end()) text = "\"bad\"";
      items += (first ? "" : ",") + text;
      first = false;
    }
    answer(items + "]");
  }

  void link_ends() {
    std::vector<core::LinkEndReport> ends;
    {
      std::lock_guard<std::mutex> held(ends_mutex_);
      ends.swap(link_ends_);
    }
    std::string fields = "\"ends\":[";
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const core::LinkEndReport& end = ends[i];
      fields += std::string(i ? "," : "") + "{\"link\":" + std::to_string(end.link_number) +
                ",\"inbound\":" + (end.inbound ? "true" : "false") +
                ",\"peer\":" + (end.peer ? json_text(ids::device_id_to_hex(*end.peer)) : "null") +
                ",\"outcome\":" + std::to_string(end.outcome) + "}";
    }
    answer(fields + "]");
  }

  void flood(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "Poste " + std::to_string(host_[3]) + " " + std::to_string(i);
      auto renamed = call_async(kRenameDevice, Request().text(name), kCallLimit);
      if (!succeeded(renamed)) return refuse("rename " + std::to_string(i) + ": " + why(renamed));
      auto pushed = call_async(kSyncNow, Request(), kCallLimit);
      if (!succeeded(pushed)) return refuse("sync now " + std::to_string(i) + ": " + why(pushed));
    }
    answer("\"renames\":" + std::to_string(count));
  }

  // A procedure input with its two names replaced: the date, then the
  // names, then the rest of the record as the core gave it.
  static std::optional<Bytes> renamed_input(const Bytes& reply, const std::string& last,
                                            const std::string& first) {
    Reply in(reply);
    if (in.u8() != ORVANE_REPLY_SUCCESS) return std::nullopt;
    Request out;
    out.u32(in.u32()).u32(in.u32()).u32(in.u32());
    in.text();
    in.text();
    out.text(last).text(first).raw(in.rest());
    if (!in.ok()) return std::nullopt;
    return out.data();
  }

  std::string new_id() {
    Reply in(call_sync(kNewProcedureId, Request()));
    in.u8();
    return in.text();
  }

  // Saves a new procedure; gives an error text or empty.
  std::string new_procedure(const std::string& last, const std::string& first) {
    auto blank = call_async(kBlankProcedure, Request(), kCallLimit);
    if (!succeeded(blank)) return why(blank);
    auto input = renamed_input(*blank, last, first);
    if (!input) return "unreadable blank procedure";
    const std::string id = new_id();
    auto saved = call_async(kSaveProcedure, Request().text(id).raw(*input), kCallLimit);
    if (!succeeded(saved)) return why(saved);
    procedures_.push_back(id);
    return {};
  }

  std::string edit_once(std::mt19937_64& random, std::uint64_t serial) {
    const std::string tag = std::to_string(host_[3]) + "-" + std::to_string(serial);
    switch (procedures_.empty() ? 0 : random() % 5) {
      case 0:
        return new_procedure("Nom" + tag, "Prenom" + tag);
      case 1: {
        const std::string& id = procedures_[random() % procedures_.size()];
        auto copy = call_async(kDuplicateProcedure, Request().text(id), kCallLimit);
        if (!succeeded(copy)) return why(copy);
        auto input = renamed_input(*copy, "Modifie" + tag, "Prenom" + tag);
        if (!input) return "unreadable procedure";
        auto saved = call_async(kSaveProcedure, Request().text(id).raw(*input), kCallLimit);
        return succeeded(saved) ? std::string() : why(saved);
      }
      case 2: {
        const std::size_t at = random() % procedures_.size();
        auto done = call_async(kDeleteProcedure, Request().text(procedures_[at]), kCallLimit);
        procedures_.erase(procedures_.begin() + static_cast<std::ptrdiff_t>(at));
        return succeeded(done) ? std::string() : why(done);
      }
      case 3: {
        // A pathology (kind 0) or a tag (kind 2) label; the same label on
        // two devices makes concurrent writes of one item.
        const std::uint32_t kind = (random() % 2) * 2;
        const std::string label = "Libelle " + std::to_string(random() % 40);
        auto made =
            call_async(kEnsureCatalogItem, Request().u32(kind).text(label).u8(0), kCallLimit);
        return succeeded(made) ? std::string() : why(made);
      }
      default: {
        auto renamed = call_async(kRenameDevice, Request().text("Poste " + tag), kCallLimit);
        return succeeded(renamed) ? std::string() : why(renamed);
      }
    }
  }

  void edit(std::uint64_t seed, int count) {
    std::mt19937_64 random(seed);
    for (int i = 0; i < count; ++i) {
      const std::string failed = edit_once(random, ++serial_);
      if (!failed.empty()) return refuse("edit " + std::to_string(i) + ": " + failed);
    }
    answer("\"edits\":" + std::to_string(count));
  }

  void fill(int count, const std::string& prefix) {
    for (int i = 0; i < count; ++i) {
      const std::string tag = prefix + std::to_string(++serial_);
      const std::string failed = new_procedure("Nom" + tag, "Prenom" + tag);
      if (!failed.empty()) return refuse("procedure " + std::to_string(i) + ": " + failed);
    }
    answer("\"procedures\":" + std::to_string(count));
  }

  void device_actor() {
    auto session = core::current_session();
    if (!session) return refuse("locked");
    const auto& id = (*session)->device_id.bytes();
    for (std::string_view name : core::kSessionDocuments) {
      core::DocumentHandle handle = core::require_document(*(*session)->documents, name);
      core::DocumentLock lock(handle.state->mutex);
      auto set = handle.state->state.document.set_actor(crdt::ActorId(id.begin(), id.end()));
      if (!set) return refuse("cannot set the actor of " + std::string(name));
    }
    answer("");
  }

  void heads() {
    auto session = core::current_session();
    if (!session) return refuse("locked");
    std::string fields = "\"heads\":{";
    bool first = true;
    for (std::string_view name : core::kSessionDocuments) {
      core::DocumentHandle handle = core::require_document(*(*session)->documents, name);
      std::vector<crdt::ChangeHash> heads;
      {
        core::DocumentLock lock(handle.state->mutex);
        heads = handle.state->state.document.heads();
      }
      fields += std::string(first ? "" : ",") + json_text(name) + ":[";
      for (std::size_t i = 0; i < heads.size(); ++i) {
        fields += std::string(i ? "," : "") + json_text(ids::hex_encode(heads[i]));
      }
      fields += "]";
      first = false;
    }
    answer(fields + "}");
  }

  void save(const fs::path& out) {
    auto session = core::current_session();
    if (!session) return refuse("locked");
    std::error_code failure;
    fs::create_directories(out, failure);
    for (std::string_view name : core::kSessionDocuments) {
      core::DocumentHandle handle = core::require_document(*(*session)->documents, name);
      Bytes bytes;
      {
        core::DocumentLock lock(handle.state->mutex);
        bytes = handle.state->state.document.save_snapshot();
      }
      std::ofstream file(out / (std::string(name) + ".bin"), std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      if (!file) return refuse("cannot write " + (out / std::string(name)).string());
    }
    answer("");
  }

  void linked() {
    auto reply = call_async(kLinkedDevices, Request(), kCallLimit);
    if (!succeeded(reply)) return refuse(why(reply));
    Reply in(*reply);
    in.u8();
    std::string fields = "\"devices\":[";
    const std::uint32_t count = in.u32();
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
      const std::string id = in.text();
      const std::string name = in.text();
      in.text();
      const bool current = in.u8() == 1;
      const bool connected = in.u8() == 1;
      in.optional_i64();
      const auto synced = in.optional_i64();
      fields += std::string(i ? "," : "") + "{\"id\":" + json_text(id) +
                ",\"name\":" + json_text(name) + ",\"current\":" + (current ? "true" : "false") +
                ",\"connected\":" + (connected ? "true" : "false") +
                ",\"last_synced_at\":" + (synced ? std::to_string(*synced) : "null") + "}";
    }
    answer(fields + "]");
  }

  const fs::path dir_;
  const std::array<std::uint8_t, 4> host_;
  OrvaneShutdownCallback shutdown_ = nullptr;
  std::optional<std::int64_t> beacon_port_;
  std::optional<std::int64_t> status_port_;
  std::optional<std::int64_t> remote_port_;
  std::mutex ends_mutex_;
  std::vector<core::LinkEndReport> link_ends_;
  Bytes last_beacon_;
  std::string master_key_;
  std::vector<std::string> procedures_;
  std::uint64_t serial_ = 0;
};

std::optional<std::array<std::uint8_t, 4>> parse_host(const std::string& text) {
  std::array<std::uint8_t, 4> out{};
  std::istringstream in(text);
  for (std::size_t i = 0; i < 4; ++i) {
    int part = -1;
    char dot = '.';
    if (i > 0) in >> dot;
    in >> part;
    if (!in || dot != '.' || part < 0 || part > 255) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(part);
  }
  return out;
}

}  // namespace
}  // namespace tavrel::sync_bed

int main(int argc, char** argv) {
  using namespace tavrel::sync_bed;
  if (argc != 3) {
    std::cerr << "usage: sync-bed-device DIR 127.0.0.N\n";
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  auto host = parse_host(argv[2]);
  if (!host) {
    std::cerr << "sync-bed-device: not an IPv4 address: " << argv[2] << '\n';
    return 2;
  }
  Device device(argv[1], *host);
  device.start();
  answer("\"pid\":" + std::to_string(getpid()));
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream args(line);
    std::string command;
    args >> command;
    if (command.empty()) continue;
    if (command == "quit") break;
    try {
      device.run(command, args);
    } catch (const std::exception& failure) {
      refuse(std::string("bad command: ") + failure.what());
    }
  }
  device.end();
  std::cout.flush();
  // The core's state is never torn down; leave without running destructors
  // of the runtime still serving it.
  std::_Exit(0);
}
