// The export operations as the bridge serves them: the request and the label
// records are turned into the core's order and label lists (in wire order,
// a single text as a list of one).
#include "api/exports.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {
namespace {

using Lists = std::vector<std::vector<std::string>>;

// Adds two lists for a table, the title as a list of one and then the headers, so a table takes up
// two positions.
void add_table(Lists& lists, ExportTableLabels& table) {
  lists.push_back({std::move(table.title)});
  lists.push_back(std::move(table.headers));
}

// The lists carry no names, so position alone tells them apart and the order of the pushes must
// not change. Counted from 0, the procedures table takes 0 and 1, the acts 2 and 3, the summary 4
// and 5, and the summary's rows 6. The result has 34 lists, and an empty one is still pushed so
// that later ones do not shift.
Lists label_lists(ExportLabels&& labels) {
  Lists lists;
  add_table(lists, labels.procedures);
  add_table(lists, labels.acts);
  add_table(lists, labels.summary.table);
  lists.push_back(std::move(labels.summary.rows));
  add_table(lists, labels.breakdowns.table);
  lists.push_back(std::move(labels.breakdowns.dimensions));
  add_table(lists, labels.durations);
  add_table(lists, labels.trend);
  ExportValueLabels& v = labels.values;
  for (std::vector<std::string>* list :
       {&v.sex, &v.laterality, &v.limb_side, &v.outcome, &v.satisfaction}) {
    lists.push_back(std::move(*list));
  }
  // This list of one has index 19, between the five lists above (14 to 18) and the nine below (20
  // to 28). Merging the two loops would move it.
  lists.push_back({std::move(v.unspecified_feminine)});
  for (std::vector<std::string>* list :
       {&v.fee_bracket, &v.follow_up, &v.billing_status, &v.payment_status, &v.age_band,
        &v.over_fee_reason, &v.beneficiary, &v.compliance_rule, &v.adverse_event_severity}) {
    lists.push_back(std::move(*list));
  }
  lists.push_back({std::move(v.unspecified_masculine)});
  lists.push_back({std::move(v.yes_label)});
  lists.push_back({std::move(v.no_label)});
  lists.push_back({std::move(labels.decimal_separator)});
  lists.push_back({std::move(labels.date_format)});
  return lists;
}

}  // namespace

Expected<ExportPreview, CoreError> export_preview(DateRange&& range) {
  auto counts = exports::export_preview(range);
  if (!counts) return make_unexpected(std::move(counts).error());
  return ExportPreview{counts->procedures, counts->acts};
}

Expected<Bytes, CoreError> export_procedures(ExportRequest&& request, ExportLabels&& labels) {
  // The comparison crosses by number, so both enums must give the same case the same value. The
  // format shrinks to a flag: xlsx gives true, any other format false.
  const exports::ExportOrder order{
      request.range,
      static_cast<procedure_log::Comparison>(static_cast<std::uint32_t>(request.comparison)),
      request.format == ExportFormat::xlsx,
      request.contents.journal,
      request.contents.acts,
      request.contents.statistics};
  return exports::export_procedures(order, label_lists(std::move(labels)));
}

}  // namespace tavrel::core::bridge::serve
