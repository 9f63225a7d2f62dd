#include "modules/procedure_log/domain/journal_query.h"

#include <algorithm>

#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/entry_input.h"
#include "modules/procedure_log/domain/entry_normalisation.h"
#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::core::procedure_log {

namespace {

bool is_id_column(JournalColumn column) {
  switch (column) {
    case JournalColumn::pathology:
    case JournalColumn::surgery:
    case JournalColumn::laboratory:
    case JournalColumn::codification:
    case JournalColumn::tags:
      return true;
    default:
      return false;
  }
}

template <typename T>
ColumnKey key_of(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return *value;
}

std::vector<ColumnKey> id_keys(std::span<const crypto::Uuid> ids) {
  std::vector<ColumnKey> keys(ids.begin(), ids.end());
  if (keys.empty()) keys.emplace_back(std::monostate{});
  return keys;
}

void append_label(std::string& text, const CatalogIndex& catalogs, const crypto::Uuid& id) {
  if (auto label = catalog_item_label(catalogs, id)) {
    text.push_back(' ');
    text.append(*label);
  }
}

std::string two_digits(unsigned value) {
  return {char('0' + value / 10 % 10), char('0' + value % 10)};
}

}  // namespace

Expected<JournalCriteria, CoreError> parse_procedure_query(ProcedureQuery query) {
  JournalCriteria criteria;
  criteria.search = std::move(query.search);
  criteria.quick_filter = query.quick_filter;
  criteria.sort = query.sort;
  criteria.direction = query.direction;
  criteria.timeframe = query.timeframe;
  criteria.filters.reserve(query.filters.size());
  for (ColumnFilter& filter : query.filters) {
    JournalColumnFilter parsed{filter.column, {}};
    parsed.keys.reserve(filter.values.size());
    for (const ColumnValue& value : filter.values) {
      if (is_id_column(filter.column)) {
        auto id = parse_optional_id(value.id);
        if (!id) return make_unexpected(std::move(id).error());
        parsed.keys.push_back(key_of(*id));
        continue;
      }
      switch (filter.column) {
        case JournalColumn::side:
          parsed.keys.push_back(key_of(value.laterality));
          break;
        case JournalColumn::overFee:
          if (value.fee_bracket == FeeBracket::notRecorded) {
            parsed.keys.emplace_back(std::monostate{});
          } else {
            parsed.keys.push_back(key_of(value.fee_bracket));
          }
          break;
        case JournalColumn::payment:
          parsed.keys.push_back(key_of(value.payment_status));
          break;
        default:
          parsed.keys.push_back(key_of(value.follow_up));
          break;
      }
    }
    criteria.filters.push_back(std::move(parsed));
  }
  return criteria;
}

FeeBracket fee_bracket(std::int64_t cents) {
  if (cents == 0) return FeeBracket::zero;
  if (cents < 5'000) return FeeBracket::under50;
  if (cents < 10'000) return FeeBracket::from50To100;
  if (cents < 20'000) return FeeBracket::from100To200;
  return FeeBracket::from200;
}

std::vector<ColumnKey> column_keys(const JournalRow& row, JournalColumn column) {
  const EntryContent& content = row.entry.content;
  switch (column) {
    case JournalColumn::pathology:
      return id_keys(content.pathologies);
    case JournalColumn::side:
      return {key_of(content.laterality)};
    case JournalColumn::surgery:
      return id_keys(unique_ids(content.surgery_types));
    case JournalColumn::laboratory:
      return {key_of(content.laboratory)};
    case JournalColumn::codification: {
      std::vector<crypto::Uuid> ids;
      for (const EntryAct& act : content.acts) {
        if (std::find(ids.begin(), ids.end(), act.codification_id) == ids.end()) {
          ids.push_back(act.codification_id);
        }
      }
      return id_keys(ids);
    }
    case JournalColumn::tags:
      return id_keys(content.tags);
    case JournalColumn::overFee:
      if (!content.over_fee) return {std::monostate{}};
      return {fee_bracket(*content.over_fee)};
    case JournalColumn::payment:
      return {payment_status(row.pricing)};
    case JournalColumn::followUp:
      return {row.follow_up};
  }
  return {std::monostate{}};
}

std::vector<std::string> search_tokens(std::string_view search) {
  std::vector<std::string> tokens;
  const std::string folded = text::fold_search_text(search);
  std::size_t at = 0;
  while (at < folded.size()) {
    const std::size_t end = std::min(folded.find(' ', at), folded.size());
    if (end > at) tokens.emplace_back(folded.substr(at, end - at));
    at = end + 1;
  }
  return tokens;
}

std::string searched_text(const EntryContent& content, const CatalogIndex& catalogs) {
  std::string text;
  for (const std::string* piece :
       {&content.last_name, &content.first_name, &content.notes, &content.follow_up_notes}) {
    text.append(*piece);
    text.push_back(' ');
  }
  const CalendarDate& day = content.surgery_date;
  const std::string iso = calendar_date_text(day);
  text.append(iso);
  text.push_back(' ');
  text.append(two_digits(unsigned(day.day())));
  text.push_back('/');
  text.append(two_digits(unsigned(day.month())));
  text.push_back('/');
  text.append(iso, 0, iso.size() - 6);
  for (const crypto::Uuid& id : content.pathologies) append_label(text, catalogs, id);
  for (const crypto::Uuid& id : unique_ids(content.surgery_types)) {
    append_label(text, catalogs, id);
  }
  if (content.laboratory) append_label(text, catalogs, *content.laboratory);
  if (content.adverse_event && content.adverse_event_type) {
    append_label(text, catalogs, *content.adverse_event_type);
  }
  for (const crypto::Uuid& id : content.tags) append_label(text, catalogs, id);
  std::vector<crypto::Uuid> acts;
  for (const EntryAct& act : content.acts) {
    if (std::find(acts.begin(), acts.end(), act.codification_id) != acts.end()) continue;
    acts.push_back(act.codification_id);
    append_label(text, catalogs, act.codification_id);
  }
  return text::fold_search_text(text);
}

bool matches_search(const EntryContent& content, const CatalogIndex& catalogs,
                    std::span<const std::string> tokens) {
  if (tokens.empty()) return true;
  return matches_search_text(searched_text(content, catalogs), tokens);
}

bool matches_search_text(std::string_view text, std::span<const std::string> tokens) {
  return std::all_of(tokens.begin(), tokens.end(), [&](const std::string& token) {
    return text.find(token) != std::string_view::npos;
  });
}

ColumnValue column_value(const ColumnKey& key) {
  ColumnValue value;
  std::visit(
      [&](const auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, crypto::Uuid>) {
          value.id = payload.to_string();
        } else if constexpr (std::is_same_v<T, Laterality>) {
          value.laterality = payload;
        } else if constexpr (std::is_same_v<T, FeeBracket>) {
          value.fee_bracket = payload;
        } else if constexpr (std::is_same_v<T, PaymentStatus>) {
          value.payment_status = payload;
        } else if constexpr (std::is_same_v<T, FollowUpStatus>) {
          value.follow_up = payload;
        }
      },
      key);
  return value;
}

}  // namespace tavrel::core::procedure_log
