/*
 * Turns the stored engagement into editable rows and the rows back into sorted steps, and checks
 * the text of a payment delay. Each edit goes through the row model by identity, then announce()
 * compares the derived properties with the values last told and signals the ones that differ.
 * Those properties are computed from the rows at each read; the cached copies serve only that
 * comparison.
 */
#include "client/modules/procedure_log/presentation/compliance/engagement_editor.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/report_texts.h"

namespace tavrel::client::compliance {
namespace {

constexpr int kMaxDelayDigits = 3;
constexpr int kMaxRate = 10000;

auto key(const bridge::CalendarDate& d) { return std::make_tuple(d.year(), d.month(), d.day()); }

// Out of range means no value rather than a clamped one, so 10001 leaves the rate missing and
// blocks saving. The upper bound also keeps the cast to quint16 lossless.
std::optional<quint16> rateOf(int basisPoints) {
  if (basisPoints < 0 || basisPoints > kMaxRate) return std::nullopt;
  return static_cast<quint16>(basisPoints);
}

std::vector<EngagementRow> rowsOf(const bridge::EngagementState& state) {
  std::vector<EngagementRow> rows;
  int identity = 0;
  for (const bridge::EngagementStep& step : *state.steps()) {
    rows.push_back({identity++, step.from(), step.maxOverFeeRate(), step.minOpposableRate()});
  }
  // An empty engagement opens on one blank row, with identity 0.
  if (rows.empty()) rows.push_back({identity, std::nullopt, std::nullopt, std::nullopt});
  return rows;
}

}  // namespace

EngagementEditor::EngagementEditor(const bridge::EngagementState& state, QObject* parent)
    : QObject(parent), rows_(new EngagementRows(rowsOf(state), this)), maxRows_(state.maxSteps()) {
  // Identities run from 0 to size - 1 here, so the size is the first free one: two steps take 0
  // and 1, and the next row gets 2. It only grows, so a removed row's identity is not given out
  // again.
  nextIdentity_ = static_cast<int>(rows().size());
  // Sets the baseline without signals, so that the first announce() reports only real changes.
  duplicateDates_ = duplicateDates();
  limitReached_ = limitReached();
  canSave_ = canSave();
}

void EngagementEditor::announce() {
  if (const bool now = duplicateDates(); now != duplicateDates_) {
    duplicateDates_ = now;
    emit duplicateDatesChanged();
  }
  if (const bool now = limitReached(); now != limitReached_) {
    limitReached_ = now;
    emit limitReachedChanged();
  }
  if (const bool now = canSave(); now != canSave_) {
    canSave_ = now;
    emit canSaveChanged();
  }
}

bool EngagementEditor::duplicateDates() const {
  std::set<std::tuple<qint32, quint32, quint32>> seen;
  for (const EngagementRow& row : rows()) {
    // Undated rows are skipped: two blank rows are not duplicates.
    if (row.start && !seen.insert(key(*row.start)).second) return true;
  }
  return false;
}

QString EngagementEditor::limitText() const {
  return l10n::complianceEngagementLimit(static_cast<qint64>(maxRows_));
}

std::optional<std::vector<bridge::EngagementStep>> EngagementEditor::result() const {
  if (duplicateDates()) return std::nullopt;
  std::vector<bridge::EngagementStep> steps;
  for (const EngagementRow& row : rows()) {
    if (!row.start || !row.maxOverFeeRate || !row.minOpposableRate) return std::nullopt;
    steps.emplace_back(*row.start, *row.maxOverFeeRate, *row.minOpposableRate);
  }
  // Rows stay in entry order on screen; only this copy is sorted.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto& a, const auto& b) { return key(a.from()) < key(b.from()); });
  return steps;
}

void EngagementEditor::addRow() {
  if (limitReached()) return;
  rows_->append({nextIdentity_++, std::nullopt, std::nullopt, std::nullopt});
  announce();
}

void EngagementEditor::removeRow(int identity) {
  if (rows_->remove(identity)) announce();
}

void EngagementEditor::setStart(int identity, const QDate& day) {
  const std::optional<bridge::CalendarDate> start =
      day.isValid() ? std::optional(formatting::calendarDateOf(QDateTime(day, {}))) : std::nullopt;
  if (rows_->change(identity, [&](EngagementRow& row) { row.start = start; })) announce();
}

void EngagementEditor::setMaxOverFeeRate(int identity, int basisPoints) {
  if (rows_->change(identity,
                    [&](EngagementRow& row) { row.maxOverFeeRate = rateOf(basisPoints); }))
    announce();
}

void EngagementEditor::setMinOpposableRate(int identity, int basisPoints) {
  if (rows_->change(identity,
                    [&](EngagementRow& row) { row.minOpposableRate = rateOf(basisPoints); }))
    announce();
}

std::optional<quint16> PaymentDelayEntry::valueOf(const QString& text) const {
  // The length limit comes before toInt(), so the number cannot overflow: "045" reads as 45,
  // "0045" is refused.
  if (text.isEmpty() || text.size() > kMaxDelayDigits) return std::nullopt;
  for (const QChar c : text) {
    // Accepts ASCII digits only, which rules out signs, spaces and other scripts' digits.
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  const int days = text.toInt();
  if (days > maxDays_) return std::nullopt;
  return static_cast<quint16>(days);
}

QString PaymentDelayEntry::unitOf(const QString& text) const {
  return l10n::compliancePaymentDelayUnit(valueOf(text).value_or(maxDays_));
}

QString PaymentDelayEntry::errorOf(const QString& text) const {
  if (text.isEmpty() || valueOf(text)) return QString();
  return l10n::compliancePaymentDelayInvalid(maxDays_);
}

}  // namespace tavrel::client::compliance
