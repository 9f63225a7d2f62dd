// A sync peer process for the acceptance tests: one document and one sync
// state per remote peer, driven by line commands on stdin (binary values in
// hex); each command prints one answer line on stdout.
//   new ACTOR | load ACTOR SAVE       -> ok | err TEXT
//   put KEY NUMBER TIME               -> ok | err TEXT   (one local change
//   text KEY xTEXT TIME                                   at TIME; texts are
//   splice KEY POS DEL xTEXT TIME                         hex after an x)
//   length KEY                        -> length N        (code points of the
//                                                         text at KEY, or 0)
//   gen PEER                          -> msg HEX | none
//   recv PEER HEX                     -> ok | err TEXT
//   state PEER                        -> state HEX       (persisted form)
//   restore PEER HEX                  -> ok | err TEXT   (a new link from it)
//   forget PEER                       -> ok              (a fresh state)
//   heads                             -> heads HEX,...
//   save                              -> save HEX
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "crdt/change.h"
#include "crdt/sync.h"
#include "crdt/text_update.h"

namespace {

std::string hex(const std::vector<std::uint8_t>& b) { return crdt::to_hex(b.data(), b.size()); }

std::vector<std::uint8_t> unhex(const std::string& s) {
  auto v = crdt::from_hex(s);
  return v ? *v : std::vector<std::uint8_t>{};
}

// The text object at root key `key`, if that key holds a text.
std::optional<crdt::ObjId> text_at(const crdt::Document& doc, const std::string& key) {
  auto current = doc.get(crdt::ObjId::root(), key);
  if (current && *current && (*current)->is_object &&
      (*current)->obj_type == crdt::ObjType::kText) {
    return (*current)->id;
  }
  return std::nullopt;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::optional<crdt::Document> doc;
  std::map<std::string, crdt::SyncState> states;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::string out;
    if (cmd == "new" || cmd == "load") {
      std::string actor, save;
      in >> actor >> save;
      if (cmd == "new") {
        doc.emplace(unhex(actor));
        out = "ok";
      } else {
        auto loaded = crdt::Document::load(unhex(save), unhex(actor));
        if (loaded) {
          doc.emplace(std::move(*loaded));
          out = "ok";
        } else {
          out = "err " + std::string(crdt::crdt_error_message(loaded.error()));
        }
      }
      states.clear();
    } else if (cmd == "put" || cmd == "text" || cmd == "splice") {
      std::string key, value;
      std::size_t pos = 0, del = 0;
      std::int64_t time = 0;
      in >> key;
      if (cmd == "splice") in >> pos >> del;
      in >> value >> time;
      auto tx = doc->transaction();
      tavrel::Expected<void, crdt::CrdtError> r;
      if (cmd == "put") {
        r = tx.put(crdt::ObjId::root(), key, crdt::ScalarValue::integer(std::stoll(value)));
      } else {
        // The text at KEY, made in this change when there is none.
        auto obj = text_at(*doc, key);
        if (!obj) {
          auto made = tx.put_object(crdt::ObjId::root(), key, crdt::ObjType::kText);
          if (made) obj = *made;
        }
        const auto bytes = unhex(value.substr(value.empty() ? 0 : 1));
        const std::string text(bytes.begin(), bytes.end());
        if (!obj) {
          r = tavrel::make_unexpected(crdt::CrdtError::kNotText);
        } else if (cmd == "text") {
          r = crdt::update_text(*doc, tx, *obj, text);
        } else {
          r = tx.splice_text(*obj, pos, del, text);
        }
      }
      if (r) {
        tx.commit(time);
        out = "ok";
      } else {
        tx.rollback();
        out = "err " + std::string(crdt::crdt_error_message(r.error()));
      }
    } else if (cmd == "length") {
      std::string key;
      in >> key;
      std::size_t n = 0;
      if (auto obj = text_at(*doc, key)) {
        if (auto len = doc->length(*obj)) n = *len;
      }
      out = "length " + std::to_string(n);
    } else if (cmd == "gen") {
      std::string peer;
      in >> peer;
      auto m = crdt::generate_sync_message_bytes(*doc, states[peer]);
      out = m ? "msg " + hex(*m) : "none";
    } else if (cmd == "recv") {
      std::string peer, data;
      in >> peer >> data;
      auto r = crdt::receive_sync_message_bytes(*doc, states[peer], unhex(data));
      out = r ? "ok" : "err " + std::string(crdt::sync_error_message(r.error()));
      if (!r && r.error() == crdt::SyncError::kBadChanges) {
        // Name the engine's refusal of the first chunk it cannot parse.
        auto m = crdt::decode_sync_message(unhex(data));
        for (const auto& c : m ? m->changes : decltype(m->changes){}) {
          if (c.size() > 8 && c[8] == 0) continue;
          if (auto pc = crdt::parse_change(c); !pc) {
            out += ": " + std::string(crdt::crdt_error_message(pc.error())) + " " + hex(c);
            break;
          }
        }
      }
    } else if (cmd == "state") {
      std::string peer;
      in >> peer;
      out = "state " + hex(crdt::encode_sync_state(states[peer]));
    } else if (cmd == "restore") {
      std::string peer, data;
      in >> peer >> data;
      auto s = crdt::decode_sync_state(unhex(data));
      if (s) {
        states[peer] = std::move(*s);
        out = "ok";
      } else {
        out = "err " + std::string(crdt::sync_error_message(s.error()));
      }
    } else if (cmd == "forget") {
      std::string peer;
      in >> peer;
      states[peer] = crdt::SyncState{};
      out = "ok";
    } else if (cmd == "heads") {
      out = "heads ";
      const auto heads = doc->heads();
      for (std::size_t i = 0; i < heads.size(); ++i) out += (i ? "," : "") + crdt::to_hex(heads[i]);
    } else if (cmd == "save") {
      out = "save " + hex(doc->save());
    } else {
      out = "err unknown command";
    }
    std::cout << out << '\n' << std::flush;
  }
  return 0;
}
