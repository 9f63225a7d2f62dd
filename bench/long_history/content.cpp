/*
 * Turns a folder's stored records into text lines that do not depend on drawn ids, and uses them
 * to check that one seed gives the same history twice. For each of two scratch folders, verify
 * runs a generating child, reads its digest and sizes, then runs a second child in which
 * dump_content opens the folder and writes content.txt. The parent only reads files and compares
 * them. Sizes are taken before the second child opens the folder, so that its session cannot
 * affect them.
 */
#include "long_history/content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "api/catalog.h"
#include "bridge/reply_writer.h"
#include "bridge_codecs.h"
#include "interop/core_state.h"
#include "long_history/child_process.h"
#include "long_history/plan.h"
#include "long_history/storage_sizes.h"

namespace tavrel::core::long_history {

namespace {

// Catalog item ids are drawn by the core, so two runs of one seed give the
// same items under other ids: the content names each item by its kind and
// label instead (labels are unique within a kind here).
class CanonicalIds {
 public:
  // An item of kind 2 labelled "Tag 5" becomes "2:Tag 5". Items must be added before anything that
  // refers to them is translated.
  void add(const CatalogItem& item) {
    names_[item.id] = std::to_string(static_cast<int>(item.kind)) + ":" + item.label;
  }
  std::string operator()(const std::string& id) const {
    auto found = names_.find(id);
    // An unknown id stays visible behind a question mark; as ids differ from run to run, it would
    // then show up as a difference.
    return found == names_.end() ? "?" + id : found->second;
  }
  void input(ProcedureInput& in) const {
    for (std::string& id : in.tags) id = (*this)(id);
    for (std::string& id : in.pathologies) id = (*this)(id);
    for (SurgeryInput& s : in.surgery_types) s.surgery_type_id = (*this)(s.surgery_type_id);
    for (BilledActInput& a : in.acts) a.act_id = (*this)(a.act_id);
    // An empty value is left alone; looked up, it would turn into a bare "?".
    if (in.laboratory && !in.laboratory->empty()) in.laboratory = (*this)(*in.laboratory);
    if (in.adverse_event_type && !in.adverse_event_type->empty())
      in.adverse_event_type = (*this)(*in.adverse_event_type);
  }

 private:
  std::map<std::string, std::string> names_;
};

// Hex keeps any encoded value on one line, whatever bytes it holds, so the comparison can go line
// by line. The byte 0x3A becomes "3a".
template <class T, class Encode>
std::string encoded_hex(const T& value, Encode encode) {
  bridge::ReplyWriter writer;
  encode(writer, value);
  const bridge::ReplyBuffer bytes = writer.take();
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.length());
  for (std::size_t i = 0; i < bytes.length(); ++i) {
    text += kHex[bytes.data()[i] >> 4];
    text += kHex[bytes.data()[i] & 15];
  }
  return text;
}

// One line per field (or per small group of fields, in their bridge
// encoding) of every listed procedure, catalog item and template:
// "subject field value", subjects in listing order.
void write_content(std::ostream& out) {
  // Filled from all the pools before any line is written, because an item can refer to acts listed
  // in another pool.
  CanonicalIds ids;
  std::vector<CatalogItem> items;
  for (const Pool& pool : kPools) {
    for (CatalogItem& item : must(catalog::list_catalog(pool.kind, true, {}), "catalog")) {
      ids.add(item);
      items.push_back(std::move(item));
    }
  }
  // Works on a copy, as the act references are renamed and the item's own id is cleared before
  // encoding; otherwise the drawn ids would make equal runs differ.
  for (CatalogItem item : items) {
    const std::string subject = "catalog " + ids(item.id);
    for (std::string& act : item.act_ids) act = ids(act);
    item.id.clear();
    out << subject << " item " << encoded_hex(item, bridge::encode_catalog_item) << "\n";
  }
  const auto listing = must(procedure_log_api::list_procedures({}), "listing");
  out << "listing counts " << listing.counts.all << " " << listing.counts.missing_follow_up << " "
      << listing.counts.pending_billing << " " << listing.counts.pending_payment << "\n";
  for (const ProcedureRecord& row : listing.rows) {
    const std::string subject = "procedure " + row.id;
    ProcedureInput in = row.input;
    ids.input(in);
    auto field = [&](std::string_view name, const std::string& value) {
      out << subject << " " << name << " " << value << "\n";
    };
    field("last_name", in.last_name);
    field("first_name", in.first_name);
    field("notes", in.notes);
    field("follow_up_notes", in.follow_up_notes);
    field("adverse_event_description", in.adverse_event_description);
    field("payments", encoded_hex(in.payments, [](bridge::ReplyWriter& w, const auto& v) {
            w.write_list(v, [&w](const PaymentInput& p) { bridge::encode_payment_input(w, p); });
          }));
    // These fields already have lines of their own. Emptied here, a change in one of them shows on
    // its own line and not in other_inputs as well.
    in.last_name.clear();
    in.first_name.clear();
    in.notes.clear();
    in.follow_up_notes.clear();
    in.adverse_event_description.clear();
    in.payments.clear();
    field("other_inputs", encoded_hex(in, bridge::encode_procedure_input));
    field("labels", encoded_hex(row.labels, bridge::encode_procedure_labels));
    field("payment", encoded_hex(row.payment, bridge::encode_payment_summary));
    // Joins age, follow-up, billing, amount due and number of findings with slashes. A missing age
    // is written as 0, so "0/1/2/5000/3" does not tell it from an age of zero.
    field("status", std::to_string(row.age.value_or(0)) + "/" +
                        std::to_string(static_cast<int>(row.follow_up)) + "/" +
                        std::to_string(static_cast<int>(row.billing)) + "/" +
                        std::to_string(row.billing_due) + "/" +
                        std::to_string(row.findings.size()));
    for (const ComplianceFinding& f : row.findings) {
      field("finding", encoded_hex(f, bridge::encode_compliance_finding));
    }
    field("created_at", std::to_string(row.created_at));
    field("updated_at", std::to_string(row.updated_at));
  }
  // Each template is read through the procedure it would start, so the line shows what a user of
  // the template gets. Its subject is the template's name, not its id.
  for (const ProcedureTemplate& t : must(procedure_log_api::list_templates(), "templates")) {
    ProcedureInput in = must(procedure_log_api::procedure_from_template(t.id), "template");
    ids.input(in);
    out << "template " << t.name << " input " << encoded_hex(in, bridge::encode_procedure_input)
        << "\n";
  }
}

// Two runs of one seed, each into a folder of its own: their operation
// digests, their content field by field and their database sizes (within
// kSizeTolerance) must agree. Prints the comparison; 1 when they differ.
constexpr double kSizeTolerance = 0.01;

}  // namespace

int dump_content(const fs::path& folder) {
  open_state(folder / "data");
  Keys k = keys(folder);
  open_session_or_fail(k);
  std::ofstream out(folder / "content.txt");
  write_content(out);
  // Closed before the test, so that a write failing only when the buffer is flushed is caught too.
  out.close();
  if (!out) fail("writing the content");
  std::fflush(stdout);
  // Ends the child at once without running destructors or exit handlers, which is why stdout is
  // flushed by hand above.
  std::_Exit(0);
}

// Gives 0 only when digests, content and database sizes all agree; the printed generation times
// play no part in the result.
int verify(const Options& o) {
  bench::ScratchDir scratch("long-history-verify");
  std::string digests[2], generation_ms[2];
  StoredDocuments stored[2];
  std::uint64_t sizes[2];
  std::vector<std::string> contents[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path folder = scratch.path() / ("run" + std::to_string(run + 1));
    fs::create_directories(folder);
    std::vector<std::string> args = {"--generate", folder.string()};
    for (std::string& a : option_args(o)) args.push_back(a);
    std::fprintf(stderr, "generating run %d (load %s)\n", run + 1, load_text().c_str());
    run_child(args);
    std::ifstream digest(folder / "digest.txt");
    std::string value, operations, bytes_per_procedure;
    // The generating child leaves four values: digest, operation count, mean text bytes per
    // procedure and elapsed milliseconds. Only the first two must match, since the time varies
    // between runs.
    digest >> value >> operations >> bytes_per_procedure >> generation_ms[run];
    digests[run] = value + " " + operations;
    sizes[run] = checkpointed_bytes(folder / "data");
    stored[run] = stored_documents(folder / "data");
    run_child({"--content", folder.string()});
    std::ifstream in(folder / "content.txt");
    for (std::string line; std::getline(in, line);) contents[run].push_back(std::move(line));
  }
  std::printf("verify: %d procedures, seed %llu, %d-%d saves per draft\n", o.size,
              static_cast<unsigned long long>(o.seed), o.saves_lo, o.saves_hi);
  const bool same_digest = digests[0] == digests[1];
  std::printf("operations (digest count): %s | %s -> %s; generated in %s | %s ms\n",
              digests[0].c_str(), digests[1].c_str(), same_digest ? "same" : "DIFFERENT",
              generation_ms[0].c_str(), generation_ms[1].c_str());
  std::size_t differing = 0;
  const std::size_t lines = std::max(contents[0].size(), contents[1].size());
  // Lines are paired by position, so one extra line in the middle of a run also makes the lines
  // after it count as differing. A line that only one run has counts too.
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string* a = i < contents[0].size() ? &contents[0][i] : nullptr;
    const std::string* b = i < contents[1].size() ? &contents[1][i] : nullptr;
    if (a && b && *a == *b) continue;
    // Only the first ten differences are printed, each cut to 120 bytes, while the count goes on.
    if (++differing <= 10) {
      const std::string& shown = a ? *a : *b;
      std::printf("  differs at line %zu: %s\n", i + 1,
                  shown.substr(0, std::min<std::size_t>(shown.size(), 120)).c_str());
    }
  }
  std::size_t procedures = 0, catalog = 0, templates = 0;
  for (const std::string& line : contents[0]) {
    // A procedure has many lines but a single last_name line, so counting that one counts
    // procedures.
    if (line.rfind("procedure ", 0) == 0 && line.find(" last_name ") != std::string::npos)
      ++procedures;
    if (line.rfind("catalog ", 0) == 0) ++catalog;
    if (line.rfind("template ", 0) == 0) ++templates;
  }
  std::printf(
      "content: %zu | %zu fields (%zu procedures, %zu catalog items, %zu templates), "
      "%zu differing -> %s\n",
      contents[0].size(), contents[1].size(), procedures, catalog, templates, differing,
      differing == 0 ? "same" : "DIFFERENT");
  // The database file is what is compared. It moves by whole pages, and how
  // many chunks follow the last full save depends on when the background
  // save finished: the breakdown shows both.
  auto apart = [](double a, double b) { return std::fabs(a - b) / std::max(a, b); };
  // The gap is relative to the larger file: 1,000,000 and 995,000 bytes give 0.005, which passes,
  // while 985,000 gives 0.015, which does not.
  const double gap = apart(static_cast<double>(sizes[0]), static_cast<double>(sizes[1]));
  const bool sizes_close = gap <= kSizeTolerance;
  for (int run = 0; run < 2; ++run) {
    std::printf(
        "  run %d: file %llu B (%lld pages in use), full saves %lld B, %lld chunks of "
        "%lld B\n",
        run + 1, static_cast<unsigned long long>(sizes[run]),
        static_cast<long long>(stored[run].pages), static_cast<long long>(stored[run].full_bytes),
        static_cast<long long>(stored[run].chunks),
        static_cast<long long>(stored[run].chunk_bytes));
  }
  std::printf(
      "database file: %.3f %% apart -> %s; documents' stored bytes %.3f %% apart\n", 100 * gap,
      sizes_close ? "within 1 %" : "BEYOND 1 %",
      100 * apart(static_cast<double>(stored[0].bytes()), static_cast<double>(stored[1].bytes())));
  // Requires at least one procedure, because two empty contents would otherwise agree. The gap
  // between the documents' stored bytes is printed but not judged.
  const bool same = same_digest && differing == 0 && sizes_close && procedures > 0;
  std::printf("reproducible: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}

}  // namespace tavrel::core::long_history
