/*
 * Times a journal's reads and saves, prints the figures on stdout and ends the process. Each
 * repetition unlocks the session, lists the journal with its facets, runs a filtered listing, then
 * analytics and accounting, and locks again, except that the last one leaves the session open for
 * the saves. The saves work on the ids gathered in the first repetition, half through the direct
 * API and half as encoded requests whose replies come from the mailbox. Background-save counters
 * are read around each save, so the slowest ones can be set against that work on stderr.
 */
#include "long_history/measures.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api/accounting.h"
#include "api/analytics.h"
#include "api/vault.h"
#include "bridge/reply_writer.h"
#include "bridge_codecs.h"
#include "bridge_mailbox.h"
#include "foundation/documents/background_save.h"
#include "interop/core_state.h"
#include "orvane_core.h"

namespace tavrel::core::long_history {

namespace {

// Samples for each of the two save paths, so the loop in measure makes 4,000 saves. With 2,000
// values, about 20 lie above the 99th percentile.
constexpr int kSaveSamples = 2'000;
constexpr std::int32_t kSaveProcedureOperation = 86;

// Builds the query with one filter on the surgery id and one on the paid status. Each ColumnValue
// sets a single member and leaves the others empty.
ProcedureQuery two_filters(const std::string& surgery_id) {
  ProcedureQuery q;
  q.sort = SortField::patient;
  q.direction = SortDirection::ascending;
  ColumnFilter surgery{JournalColumn::surgery, {ColumnValue{surgery_id, {}, {}, {}, {}}}};
  ColumnValue paid;
  paid.payment_status = PaymentStatus::paid;
  q.filters = {surgery, ColumnFilter{JournalColumn::payment, {paid}}};
  return q;
}

// Reply slot of the asynchronous bridge calls.
void bridge_save(const std::string& id, const ProcedureInput& input) {
  // The payload is the id followed by the encoded input, and the receiving side has to read them
  // in that order.
  bridge::ReplyWriter writer;
  writer.write_text(id);
  bridge::encode_procedure_input(writer, input);
  bridge::ReplyBuffer encoded = writer.take();
  const auto length = static_cast<std::int32_t>(encoded.length());
  // The request travels in a buffer from new_request_buffer rather than the writer's own, and is
  // not freed here after the dispatch.
  std::uint8_t* buffer = new_request_buffer(length);
  std::memcpy(buffer, encoded.data(), encoded.length());
  dispatch_async_call(kSaveProcedureOperation, 1, buffer, length, length);
  // The reply arrives through the registered post function, so measure has to register it before
  // the first bridged save.
  const OrvaneExternalArray message = bench::take_posted();
  // A first byte of 0 means success. The length is tested first, so an empty reply fails without
  // data[0] being read.
  if (message.length < 1 || message.data[0] != 0) fail("save through the bridge");
  // Gives the reply's memory back through its own finalizer; message.data must not be read after
  // this.
  message.finalizer(nullptr, message.peer);
}

}  // namespace

// Child: the measures on a copy of a generated folder; prints
// "name value" lines.
int measure(const Options& o, const fs::path& folder) {
  open_state(folder / "data");
  Keys k = keys(folder);
  std::vector<double> unlock, first, query, analytics, accounting;
  const JournalColumn facets[] = {JournalColumn::pathology, JournalColumn::surgery,
                                  JournalColumn::payment};
  std::string surgery_id;
  std::vector<std::string> ids;
  // Needs at least one repetition: ids is filled here, and its size is the divisor when the saves
  // below choose a procedure.
  for (int r = 0; r < o.reps; ++r) {
    auto t = Steady::now();
    open_session_or_fail(k);
    unlock.push_back(ms_since(t));
    t = Steady::now();
    auto listing = must(procedure_log_api::list_procedures({}), "listing");
    for (JournalColumn c : facets) must(procedure_log_api::list_procedure_facets({}, c), "facets");
    first.push_back(ms_since(t));
    // Done once and outside the timed spans. The listing must have a row, and its first row a
    // surgery type, because front() is called on both.
    if (surgery_id.empty()) {
      surgery_id = listing.rows.front().input.surgery_types.front().surgery_type_id;
      for (const auto& row : listing.rows) ids.push_back(row.id);
    }
    t = Steady::now();
    must(procedure_log_api::list_procedures(two_filters(surgery_id)), "two filters");
    query.push_back(ms_since(t));
    AnalyticsRequest request;
    request.period = {{kLastFullYear, 1, 1}, {kLastFullYear, 12, 31}};
    request.comparison = Comparison::previousYear;
    t = Steady::now();
    must(procedure_log_api::analytics(request), "analytics");
    analytics.push_back(ms_since(t));
    t = Steady::now();
    must(accounting::accounting_report({{kLastFullYear, 1, 1}, {kLastFullYear, 12, 31}},
                                       AccountingGrouping::month),
         "accounting");
    accounting.push_back(ms_since(t));
    // With 5 repetitions this locks after the first four. The fifth stays unlocked, since reading
    // and saving procedures below need the session.
    if (r + 1 < o.reps) must(vault::lock(), "lock");
  }
  // Saves of the notes field of stored procedures, in process then through
  // the bridge, each on another procedure.
  register_post_function(&bench::post_to_mailbox);
  std::vector<double> in_process, bridged;
  // What the background saves did during each save, for the slowest ones.
  struct Traced {
    double ms;
    int sample;
    BackgroundSaveCounts before, after;
  };
  std::vector<Traced> traced;
  // Baseline for the saves_bg_ totals, which are differences, so background saves counted before
  // this loop stay out of them.
  const BackgroundSaveCounts saves_before = background_save_counts();
  for (int s = 0; s < 2 * kSaveSamples; ++s) {
    // The stride scatters the saves over the journal instead of walking it in order. With 10,000
    // ids, samples 0, 1 and 2 take indexes 0, 7919 and 5838; an id comes back only once the stride
    // has gone round the whole list, unless the size is a multiple of 7919.
    const std::string& id = ids[(static_cast<std::size_t>(s) * 7919) % ids.size()];
    auto record = must(procedure_log_api::get_procedure(id), "get");
    if (!record) fail("reading a procedure back");
    ProcedureInput input = record->input;
    input.notes += " ajout";
    // The record is read and the counters are taken before the clock starts, so neither adds to
    // the save's time.
    const BackgroundSaveCounts before = background_save_counts();
    const auto t = Steady::now();
    if (s < kSaveSamples) {
      must(procedure_log_api::save_procedure(id, std::move(input)), "save");
      in_process.push_back(ms_since(t));
    } else {
      // The time of a bridged save also covers encoding the input, copying it and taking the
      // reply.
      bridge_save(id, input);
      bridged.push_back(ms_since(t));
    }
    // back() is the time the branch above has just pushed. A background save that commits after
    // this second reading is counted in a later sample, not in this one.
    traced.push_back({s < kSaveSamples ? in_process.back() : bridged.back(), s, before,
                      background_save_counts()});
  }
  const BackgroundSaveCounts saves_after = background_save_counts();
  std::sort(traced.begin(), traced.end(),
            [](const Traced& a, const Traced& b) { return a.ms > b.ms; });
  for (std::size_t i = 0; i < std::min<std::size_t>(traced.size(), 8); ++i) {
    const Traced& x = traced[i];
    std::fprintf(stderr,
                 "slow save %d (%s): %.1f ms; background saves started %llu, committed %llu, "
                 "stale %llu, waited for %llu, built in line %llu\n",
                 x.sample, x.sample < kSaveSamples ? "in process" : "bridge", x.ms,
                 static_cast<unsigned long long>(x.after.started - x.before.started),
                 static_cast<unsigned long long>(x.after.committed - x.before.committed),
                 static_cast<unsigned long long>(x.after.stale - x.before.stale),
                 static_cast<unsigned long long>(x.after.waited - x.before.waited),
                 static_cast<unsigned long long>(x.after.built_in_line - x.before.built_in_line));
  }
  std::printf(
      "saves_bg_started %llu\nsaves_bg_committed %llu\nsaves_bg_stale %llu\n"
      "saves_bg_waited %llu\nsaves_bg_inline %llu\n",
      static_cast<unsigned long long>(saves_after.started - saves_before.started),
      static_cast<unsigned long long>(saves_after.committed - saves_before.committed),
      static_cast<unsigned long long>(saves_after.stale - saves_before.stale),
      static_cast<unsigned long long>(saves_after.waited - saves_before.waited),
      static_cast<unsigned long long>(saves_after.built_in_line - saves_before.built_in_line));
  std::printf("unlock %.1f\nfirst_page %.1f\ntwo_filters %.1f\nanalytics %.1f\naccounting %.1f\n",
              median(unlock), median(first), median(query), median(analytics), median(accounting));
  std::printf("save_p50 %.2f\nsave_p99 %.2f\nbridge_p50 %.2f\nbridge_p99 %.2f\n",
              percentile(in_process, 0.5), percentile(in_process, 0.99), percentile(bridged, 0.5),
              percentile(bridged, 0.99));
  std::printf("rows %zu\n", ids.size());
  // With the background saves' own copy of the documents they saved.
  std::printf("rss_saves %.1f\n", rss_mib());
  // _Exit runs no destructors or exit handlers and may leave stdio buffers unwritten, so the
  // output has to be flushed first. The function never returns to its caller.
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace tavrel::core::long_history
