#include "long_history/generator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <vector>

#include "api/billing.h"
#include "api/catalog.h"
#include "api/vault.h"
#include "crdt/crdt.h"
#include "foundation/documents/background_save.h"
#include "foundation/documents/document_mutex.h"
#include "foundation/documents/document_registry.h"
#include "foundation/storage/sealed_store.h"
#include "long_history/child_process.h"
#include "long_history/plan.h"

namespace tavrel::core::long_history {

namespace {

// FNV-1a over the operation sequence, catalog items named by pool and
// index so that the digest does not depend on the ids the core draws.
struct Digest {
  std::uint64_t value = 1469598103934665603ULL;
  std::uint64_t operations = 0;
  void add(std::string_view text) {
    for (unsigned char c : text) value = (value ^ c) * 1099511628211ULL;
    value = (value ^ 0xFF) * 1099511628211ULL;
  }
  void op(std::string_view kind, std::string_view subject, std::string_view detail) {
    ++operations;
    add(kind);
    add(subject);
    add(detail);
  }
};

// The entries document's stored form while generating. The core writes each
// edit as a chunk and, from a few chunks on, builds a full save of the whole
// document beside it (a write at the cap waits for it), so that typing a
// long history costs a full save every few dozen edits: quadratic in its
// length (5,000 procedures took 13 minutes, nearly all of it full saves).
// Here the stored chunks are replaced every few writes by a stand-in save,
// so that their count never reaches the background save's start, and the
// document's full save is stored once at the end, as the core's own full
// save stores it. The edits, and the changes they commit, are the core's
// own through its operations; only the intermediate stored states are left
// out. Nothing reads the entries document's stored form meanwhile (no
// worker starts for it), and a folder is complete only once its digest is
// written.
class DeferredEntriesSave {
 public:
  void written() {
    if (++writes_ % kWritesPerPark == 0) park();
  }
  // Stores the document's full save in place of the stand-in and chunks.
  void finish() {
    DocumentHandle handle = entries();
    DocumentLock lock(handle.state->mutex);
    DocumentState& state = handle.state->state;
    const Bytes full = state.document.save();
    if (!store_document_snapshot(state.store, state.name, full)) fail("storing the full save");
  }

 private:
  static constexpr int kWritesPerPark = 4;
  static_assert(kWritesPerPark < static_cast<int>(kBackgroundSaveFirstStart));

  static DocumentHandle entries() {
    return require_document(*session_now()->documents, kProcedureLogDocuments[0]);
  }
  void park() {
    DocumentHandle handle = entries();
    DocumentLock lock(handle.state->mutex);
    DocumentState& state = handle.state->state;
    if (!store_document_snapshot(state.store, state.name, stand_in_)) fail("replacing the chunks");
  }

  Bytes stand_in_ = crdt::Document(crdt::ActorId(16, 0)).save();
  int writes_ = 0;
};

class Generator {
 public:
  Generator(const History& h, BenchClock& clock, bool compact)
      : history_(h), clock_(clock), compact_(compact) {
    for (int pool = 0; pool < kPoolCount; ++pool) {
      ids_.emplace_back(kPools[pool].size);
      merged_into_.emplace_back(kPools[pool].size, -1);
    }
    // The compact history names each item as the long one does once all
    // its merges are made.
    if (compact_) {
      for (const Merge& m : h.merges) {
        const int from = merged(m.pool, m.source);
        const int into = merged(m.pool, m.target);
        if (from != into) merged_into_[m.pool][from] = into;
      }
    }
  }

  Digest run() {
    struct Event {
      std::int64_t at;
      int procedure;
      int kind;  // 0 follow-up, 1 payment, 2 delete, 3 restore
      int index;
      bool operator>(const Event& o) const {
        return at != o.at                 ? at > o.at
               : procedure != o.procedure ? procedure > o.procedure
                                          : kind > o.kind;
      }
    };
    std::vector<Event> queue;
    auto push = [&queue](Event e) {
      queue.push_back(e);
      std::push_heap(queue.begin(), queue.end(), std::greater<>());
    };
    std::size_t next_merge = 0;
    const auto& plans = history_.plans;
    for (int n = 0; n < static_cast<int>(plans.size()); ++n) {
      const Plan& p = plans[n];
      while (!queue.empty() && queue.front().at <= p.start_ms) {
        std::pop_heap(queue.begin(), queue.end(), std::greater<>());
        const Event e = queue.back();
        queue.pop_back();
        if (!compact_) later(e.at, e.procedure, e.kind, e.index);
      }
      while (next_merge < history_.merges.size() && history_.merges[next_merge].at_procedure <= n) {
        if (!compact_) merge(history_.merges[next_merge]);
        ++next_merge;
      }
      clock_.set(p.start_ms);
      if (compact_) {
        if (p.delete_ms == 0 || p.restore_ms != 0) save_final(p);
      } else {
        type_procedure(p);
        push({p.follow_up_ms, n, 0, 0});
        for (int k = 0; k < static_cast<int>(p.payments.size()); ++k) {
          push({p.payments[k].at_ms, n, 1, k});
        }
        if (p.delete_ms) push({p.delete_ms, n, 2, 0});
        if (p.restore_ms) push({p.restore_ms, n, 3, 0});
      }
      if (n % 100 == 99) {
        clock_.set(clock_.ms() + 60'000);
        digest_.op("template", p.id, "");
        ProcedureInput input = final_input(p);
        must(procedure_log_api::save_template_from_procedure(
                 "Modèle " + std::to_string(n / 100 + 1), input),
             "template");
      }
    }
    std::sort_heap(queue.begin(), queue.end(), std::greater<>());
    std::reverse(queue.begin(), queue.end());
    if (!compact_) {
      for (const Event& e : queue) later(e.at, e.procedure, e.kind, e.index);
    }
    entries_.finish();
    return digest_;
  }

  std::size_t text_bytes() const {
    std::size_t bytes = 0;
    for (const Plan& p : history_.plans) {
      bytes += p.last_name.size() + p.first_name.size() + p.notes.size() + p.follow_up.size() +
               p.adverse.size();
    }
    return bytes;
  }

 private:
  // The item `index` of `pool` stands for once the merges so far are made.
  int merged(int pool, int index) const {
    while (merged_into_[pool][index] >= 0) index = merged_into_[pool][index];
    return index;
  }

  const std::string& item(Ref ref) {
    ref.index = merged(ref.pool, ref.index);
    std::string& id = ids_[ref.pool][ref.index];
    if (id.empty()) {
      const Pool& pool = kPools[ref.pool];
      std::optional<std::string> code;
      char text[16];
      if (pool.kind == CatalogKind::codification) {
        std::snprintf(text, sizeof text, "ZZZZ%03d", ref.index);
        code = text;
      }
      const std::string label = std::string(pool.label) + " " + std::to_string(ref.index + 1);
      digest_.op("catalog", label, code.value_or(""));
      id = must(catalog::ensure_catalog_item(pool.kind, label, code), "catalog item").id;
    }
    return id;
  }

  // A source merged earlier stands for the item it went into: that item
  // is the one merged, and the one that follows the target from then on
  // (with the source's own entry instead, a later use of that item would
  // name one the core no longer holds).
  void merge(const Merge& m) {
    item({m.pool, m.source});
    item({m.pool, m.target});
    const int from = merged(m.pool, m.source);
    const int into = merged(m.pool, m.target);
    if (from == into) return;
    clock_.set(clock_.ms() + 30'000);
    digest_.op("merge", std::to_string(m.pool),
               std::to_string(m.source) + ">" + std::to_string(m.target));
    must(catalog::merge_catalog_items(ids_[m.pool][from], ids_[m.pool][into]), "merge");
    entries_.written();
    merged_into_[m.pool][from] = into;
  }

  void save(const Plan& p, const ProcedureInput& input, std::string_view field) {
    clock_.set(clock_.ms() + 500 + static_cast<std::int64_t>(digest_.value % 1500));
    digest_.op("save", p.id, field);
    must(procedure_log_api::save_procedure(p.id, input), "save");
    entries_.written();
  }

  // Typed in steps: each step a save of that field alone.
  void type_text(const Plan& p, ProcedureInput& input, std::string ProcedureInput::*field,
                 const std::string& text, std::size_t& step, std::string_view label) {
    std::size_t at = 0;
    while (at < text.size()) {
      at = std::min(text.size(), at + static_cast<std::size_t>(p.steps[step++ % p.steps.size()]));
      while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
      input.*field = text.substr(0, at);
      save(p, input, std::string(label) + ":" + input.*field);
    }
  }

  void type_procedure(const Plan& p) {
    ProcedureInput input = must(procedure_log_api::blank_procedure(), "blank");
    input.surgery_date = calendar(p.surgery_ms);
    save(p, input, "draft");
    int saves = 1;
    std::size_t step = 0;
    for (const std::string* text : {&p.last_name, &p.first_name}) {
      const int parts = 2 + static_cast<int>(p.steps[step++ % p.steps.size()] % 3);
      for (int k = 1; k <= parts; ++k) {
        const std::string typed = utf8_prefix(*text, text->size() * k / parts);
        if (text == &p.last_name)
          input.last_name = typed;
        else
          input.first_name = typed;
        save(p, input, "name:" + typed);
        ++saves;
      }
    }
    input.pathologies = {item(p.pathologies[0])};
    save(p, input, "pathology"), ++saves;
    for (const Ref& s : p.surgeries) {
      input.surgery_types.push_back({item(s), std::nullopt});
      save(p, input, "surgery"), ++saves;
    }
    for (const Ref& a : p.acts) {
      BilledActInput act;
      act.act_id = item(a);
      act.activity = 1;
      act.phase = 0;
      input.acts.push_back(act);
      save(p, input, "act"), ++saves;
    }
    type_text(p, input, &ProcedureInput::notes, p.notes, step, "notes");
    if (p.retype) {
      const std::size_t cut = p.notes.size() - std::min<std::size_t>(p.notes.size(), 90);
      std::size_t keep = cut;
      while (keep > 0 && (static_cast<unsigned char>(p.notes[keep]) & 0xC0) == 0x80) --keep;
      input.notes = p.notes.substr(0, keep);
      save(p, input, "notes-cut");
      std::size_t at = keep;
      while (at < p.notes.size()) {
        at = std::min(p.notes.size(),
                      at + static_cast<std::size_t>(p.steps[step++ % p.steps.size()]));
        while (at < p.notes.size() && (static_cast<unsigned char>(p.notes[at]) & 0xC0) == 0x80)
          ++at;
        input.notes = p.notes.substr(0, at);
        save(p, input, "notes:" + input.notes);
      }
    }
    if (!p.adverse.empty()) {
      input.adverse_event = true;
      save(p, input, "adverse");
      input.adverse_event_type = item(*p.adverse_type);
      save(p, input, "adverse-type");
      type_text(p, input, &ProcedureInput::adverse_event_description, p.adverse, step, "adverse");
    }
    // The short fields, one save each, until the draft has had its saves.
    const int short_fields = 8;
    for (int f = 0; f < short_fields && (saves < p.saves || f < 3); ++f, ++saves) {
      switch (f) {
        case 0:
          input.duration = p.duration;
          break;
        case 1:
          input.over_fee = p.over_fee;
          break;
        case 2:
          input.emergency = p.emergency;
          break;
        case 3:
          if (p.laboratory) input.laboratory = item(*p.laboratory);
          break;
        case 4:
          for (const Ref& t : p.tags) input.tags.push_back(item(t));
          break;
        case 5:
          input.sex = Sex::female;
          break;
        case 6:
          input.estimate_given = true;
          break;
        default:
          input.laterality = Laterality::right;
          break;
      }
      save(p, input, "field" + std::to_string(f));
    }
    for (; saves < p.saves; ++saves) {
      input.duration = p.duration + static_cast<std::uint32_t>(saves % 2);
      save(p, input, "duration");
    }
    input.duration = p.duration;
    save(p, input, "duration");
    current_[p.id] = input;
  }

  void later(std::int64_t at, int n, int kind, int index) {
    const Plan& p = history_.plans[n];
    clock_.set(at);
    auto found = current_.find(p.id);
    if (found == current_.end()) return;
    ProcedureInput& input = found->second;
    if (deleted_.count(p.id) && kind < 3) return;
    switch (kind) {
      case 0: {
        std::size_t step = 7;
        input.post_op_outcome = PostOpOutcome::uneventful;
        type_text(p, input, &ProcedureInput::follow_up_notes, p.follow_up, step, "follow-up");
        if (p.follow_up.empty()) save(p, input, "outcome");
        break;
      }
      case 1: {
        const Payment& pay = p.payments[index];
        input.payments.push_back(payment_input(p, index, pay));
        input.settled = index + 1 == static_cast<int>(p.payments.size());
        save(p, input, "payment:" + std::to_string(pay.amount));
        break;
      }
      case 2:
        digest_.op("delete", p.id, "");
        must(procedure_log_api::delete_procedure(p.id), "delete");
        entries_.written();
        deleted_.insert({p.id, true});
        break;
      default:
        digest_.op("restore", p.id, "");
        must(procedure_log_api::restore_procedure(p.id), "restore");
        entries_.written();
        deleted_.erase(p.id);
        break;
    }
  }

  static PaymentInput payment_input(const Plan& p, int index, const Payment& pay) {
    PaymentInput input;
    input.id = bench::sample_id(p.number, static_cast<std::uint8_t>(0x70 + index)).to_string();
    input.date = calendar(pay.at_ms);
    input.reference = pay.reference;
    input.amount = pay.amount;
    input.kind = PaymentKind::ccam;
    return input;
  }

  ProcedureInput final_input(const Plan& p) {
    ProcedureInput input = must(procedure_log_api::blank_procedure(), "blank");
    input.surgery_date = calendar(p.surgery_ms);
    input.last_name = p.last_name;
    input.first_name = p.first_name;
    input.pathologies = {item(p.pathologies[0])};
    for (const Ref& s : p.surgeries) input.surgery_types.push_back({item(s), std::nullopt});
    for (const Ref& a : p.acts) {
      BilledActInput act;
      act.act_id = item(a);
      act.activity = 1;
      act.phase = 0;
      input.acts.push_back(act);
    }
    input.notes = p.notes;
    if (!p.adverse.empty()) {
      input.adverse_event = true;
      input.adverse_event_type = item(*p.adverse_type);
      input.adverse_event_description = p.adverse;
    }
    input.duration = p.duration;
    input.over_fee = p.over_fee;
    input.emergency = p.emergency;
    if (p.laboratory) input.laboratory = item(*p.laboratory);
    for (const Ref& t : p.tags) input.tags.push_back(item(t));
    input.sex = Sex::female;
    input.estimate_given = true;
    input.laterality = Laterality::right;
    return input;
  }

  void save_final(const Plan& p) {
    ProcedureInput input = final_input(p);
    input.post_op_outcome = PostOpOutcome::uneventful;
    input.follow_up_notes = p.follow_up;
    for (int k = 0; k < static_cast<int>(p.payments.size()); ++k) {
      input.payments.push_back(payment_input(p, k, p.payments[k]));
    }
    input.settled = true;
    save(p, input, "once");
  }

  const History& history_;
  BenchClock& clock_;
  bool compact_;
  Digest digest_;
  DeferredEntriesSave entries_;
  std::vector<std::vector<std::string>> ids_;
  std::vector<std::vector<int>> merged_into_;
  std::map<std::string, ProcedureInput> current_;
  std::map<std::string, bool> deleted_;
};

}  // namespace

// Child: writes the history into `folder`/data; prints the digest.
int generate(const Options& o, const fs::path& folder, bool compact) {
  const History history = plan_history(o);
  BenchClock* clock = open_state(folder / "data");
  auto created = must(vault::create_vault(std::string(kPin)), "create vault");
  {
    std::ofstream out(folder / "recovery-code.txt");
    out << created.recovery_code << "\n";
  }
  must(billing::update_billing_profile(
           {Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::none}),
       "billing profile");
  Generator generator(history, *clock, compact);
  const auto t0 = Steady::now();
  const Digest digest = generator.run();
  must(vault::lock(), "lock");
  std::ofstream out(folder / "digest.txt");
  char line[160];
  std::snprintf(line, sizeof line, "%016llx %llu %zu %.0f",
                static_cast<unsigned long long>(digest.value),
                static_cast<unsigned long long>(digest.operations),
                generator.text_bytes() / history.plans.size(), ms_since(t0));
  out << line << "\n";
  return 0;
}

namespace {

fs::path history_folder(const Options& o, bool compact) {
  char name[128];
  std::snprintf(name, sizeof name, "%s-seed%llu-n%d-saves%d-%d", compact ? "compact" : "long",
                static_cast<unsigned long long>(o.seed), o.size, o.saves_lo, o.saves_hi);
  return o.cache / name;
}

// Generates `folder` unless its digest is there (the digest is written
// last, so a folder without one was left unfinished).
void ensure_generated(const Options& o, const fs::path& folder, bool compact) {
  if (fs::exists(folder / "digest.txt")) return;
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::fprintf(stderr, "generating %s (load %s)\n", folder.c_str(), load_text().c_str());
  std::vector<std::string> args = {compact ? "--generate-compact" : "--generate", folder.string()};
  for (std::string& a : option_args(o)) args.push_back(a);
  run_child(args);
}

}  // namespace

std::pair<fs::path, fs::path> history_folders(const Options& o) {
  const fs::path long_folder = history_folder(o, false);
  const fs::path compact_folder = history_folder(o, true);
  auto compact =
      std::async(std::launch::async, ensure_generated, std::cref(o), compact_folder, true);
  ensure_generated(o, long_folder, false);
  compact.get();
  return {long_folder, compact_folder};
}

}  // namespace tavrel::core::long_history
