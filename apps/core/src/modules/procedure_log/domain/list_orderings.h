#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/id_counts.h"
#include "modules/procedure_log/domain/journal_row.h"

// The orders in which the core hands lists to the user interface: journal
// rows, templates, catalog items, dismissed to-do keys and the labelled
// counts of the analytics report. Texts are compared by their folded form
// (fold_search_text) byte by byte, a prefix before the longer text. Every
// list is sorted with a stable sort, so equal elements keep the order in
// which their builder made them. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// The sort key of a list of labels (the pathology and surgery-type fields):
// whether the list is empty, and each label folded, in order. Non-empty
// lists come before empty ones, then the folded lists compare element by
// element, a prefix first.
struct LabelSortKey {
  bool empty = true;
  std::vector<std::string> folded;

  friend bool operator==(const LabelSortKey&, const LabelSortKey&) = default;
};

LabelSortKey label_sort_key(std::vector<std::string> labels);

// The key one journal row presents for one sort field, read once.
struct JournalSortKey {
  // surgeryDate: days since 1970; overFee: the amount, absent when none is
  // recorded; ccamTotal, total, outstanding: absent when not priced;
  // received: the amount received.
  std::optional<std::int64_t> amount;
  // patient: folded "last name, one space, first name".
  std::string patient;
  // pathology, surgeryType.
  LabelSortKey labels;
};

// The key of `row` for `field`, its labels read from `catalogs`. The total
// (CCAM + over-fee) and the outstanding amount (0 when settled, else total −
// received, not below 0) saturate at the 64-bit bounds.
JournalSortKey journal_sort_key(SortField field, const CatalogIndex& catalogs,
                                const JournalRow& row);

// Whether `a` sorts before `b` in the journal: by the key of `field`,
// reversed when descending, except that unpriced rows come after every
// priced one for ccamTotal, total and outstanding in both directions; rows
// equal on the field by surgery date, latest first, then creation time,
// latest first, in both directions. Computes both keys afresh.
bool compare_journal_rows(SortField field, SortDirection direction, const CatalogIndex& catalogs,
                          const JournalRow& a, const JournalRow& b);

// `rows` stably sorted in the order of compare_journal_rows, each row's key
// computed once.
void sort_journal_rows(std::vector<JournalRow>& rows, SortField field, SortDirection direction,
                       const CatalogIndex& catalogs);

// Templates by folded name, ascending.
bool compare_template_names(std::string_view a, std::string_view b);

// The key of a catalog item in a catalog listing: its count in the ranking
// map (0 when absent), its use count, its folded display text.
struct CatalogSortKey {
  std::uint32_t ranking = 0;
  std::uint32_t use_count = 0;
  std::string folded_text;
};

CatalogSortKey catalog_sort_key(const IdCounts& ranking, const CatalogEntry& item,
                                std::uint32_t use_count);

// Largest ranking first, then largest use count, then folded display text
// ascending.
bool compare_catalog_items(const CatalogSortKey& a, const CatalogSortKey& b);

// By stored text (attention_key_text), bytewise ascending.
bool compare_attention_keys(const AttentionKey& a, const AttentionKey& b);

// Largest count first, then folded label ascending.
bool compare_labelled_counts(std::string_view label_a, std::uint64_t count_a,
                             std::string_view label_b, std::uint64_t count_b);

}  // namespace tavrel::core::procedure_log
