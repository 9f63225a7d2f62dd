/*
 * Reads, replaces, compares and merges the fields of a ProcedureInput without a switch over them.
 * Each operation copies the record into a tuple, picks elements by field number and, when it
 * changes something, builds a new record from the tuple; the inputs stay as they were. Values go
 * out through shown and come in through convert, which refuses types it does not know. All of it
 * rests on one shared order of enumeration, tuple and constructor.
 */
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <tuple>
#include <utility>

namespace tavrel::client::procedure_editor {
namespace {

using namespace bridge;

// The record's fields in constructor order: field N of ProcedureField is
// element N of this tuple, so one index walks both.
using Parts =
    std::tuple<CalendarDate, QString, QString, std::optional<CalendarDate>, std::optional<Sex>,
               List<QString>, List<QString>, std::optional<Laterality>, List<SurgeryInput>,
               std::optional<QString>, std::optional<quint32>, QString, List<BilledActInput>,
               std::optional<qint64>, Beneficiary, bool, std::optional<OverFeeReason>, bool,
               List<QString>, List<PaymentInput>, bool, bool, std::optional<QString>,
               std::optional<AdverseEventSeverity>, QString, std::optional<PostOpOutcome>, QString,
               std::optional<Satisfaction>, List<QString>>;
// Catches a missing or extra field, not a swapped pair: lastName and firstName are both QString,
// so exchanging them would still compile.
static_assert(std::tuple_size_v<Parts> == kProcedureFieldCount);

Parts partsOf(const ProcedureInput& i) {
  return Parts(i.surgeryDate(), i.lastName(), i.firstName(), i.birthDate(), i.sex(), i.tags(),
               i.pathologies(), i.laterality(), i.surgeryTypes(), i.laboratory(), i.duration(),
               i.notes(), i.acts(), i.overFee(), i.beneficiary(), i.emergency(), i.overFeeReason(),
               i.estimateGiven(), i.dismissedSuggestions(), i.payments(), i.settled(),
               i.adverseEvent(), i.adverseEventType(), i.adverseEventSeverity(),
               i.adverseEventDescription(), i.postOpOutcome(), i.followUpNotes(), i.satisfaction(),
               i.dismissedAttention());
}

ProcedureInput inputOf(Parts parts) {
  return std::make_from_tuple<ProcedureInput>(std::move(parts));
}

// Calls `fn` with the compile-time index of `field`.
template <class Fn, std::size_t... Is>
decltype(auto) dispatch(ProcedureField field, Fn&& fn, std::index_sequence<Is...>) {
  using R = decltype(fn(std::integral_constant<std::size_t, 0>{}));
  if constexpr (std::is_void_v<R>) {
    ((static_cast<std::size_t>(field) == Is ? (fn(std::integral_constant<std::size_t, Is>{}), 0)
                                            : 0),
     ...);
  } else {
    // R, taken from index 0, must be default-constructible and fit the result of every index. At
    // most one comparison matches: laterality is 7, so only the call with index 7 runs.
    R result{};
    ((static_cast<std::size_t>(field) == Is
          ? (result = fn(std::integral_constant<std::size_t, Is>{}), 0)
          : 0),
     ...);
    // decltype(auto) deduces R here; writing (result) would return a reference to a dead local.
    return result;
  }
}

template <class Fn>
decltype(auto) onField(ProcedureField field, Fn&& fn) {
  return dispatch(field, std::forward<Fn>(fn), std::make_index_sequence<kProcedureFieldCount>{});
}

// ---- the same-value rule

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<List<T>> : std::true_type {};

// Lists are pointer-like, so they go to sameList rather than ==. Optionals use ==: two empty ones
// are equal, and an empty one differs from any set value.
template <class T>
bool same(const T& a, const T& b) {
  if constexpr (IsList<T>::value) {
    return sameList(a, b);
  } else {
    return a == b;
  }
}

// ---- enumerations

bool validIndex(Sex, int i) { return isSexIndex(i); }
// The first argument is a tag whose type picks the overload; its value is not read. An enumeration
// added to the fields needs its own overload here.
bool validIndex(Laterality, int i) { return isLateralityIndex(i); }
bool validIndex(Beneficiary, int i) { return isBeneficiaryIndex(i); }
bool validIndex(OverFeeReason, int i) { return isOverFeeReasonIndex(i); }
bool validIndex(AdverseEventSeverity, int i) { return isAdverseEventSeverityIndex(i); }
bool validIndex(PostOpOutcome, int i) { return isPostOpOutcomeIndex(i); }
bool validIndex(Satisfaction, int i) { return isSatisfactionIndex(i); }

// ---- conversions from the accepted forms

template <class T>
std::optional<T> convert(const QVariant& v);

// Tests the exact type because toString would also turn a number into text: 12 is refused, not
// stored as "12".
template <>
std::optional<QString> convert<QString>(const QVariant& v) {
  if (v.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
  return v.toString();
}

template <>
std::optional<bool> convert<bool>(const QVariant& v) {
  if (v.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
  return v.toBool();
}

template <>
std::optional<CalendarDate> convert<CalendarDate>(const QVariant& v) {
  QDate date;
  if (v.metaType() == QMetaType::fromType<QDate>()) {
    date = v.toDate();
  } else if (v.metaType() == QMetaType::fromType<QDateTime>()) {
    // A moment in UTC can fall on another local day: 23:00 UTC on 13 March is 14 March at UTC+1,
    // and that local day is kept.
    date = v.toDateTime().toLocalTime().date();
  } else if (v.metaType() == QMetaType::fromType<QString>()) {
    date = QDate::fromString(v.toString(), Qt::ISODate);
  } else {
    return std::nullopt;
  }
  if (!date.isValid()) return std::nullopt;
  return CalendarDate(date.year(), static_cast<quint32>(date.month()),
                      static_cast<quint32>(date.day()));
}

std::optional<qint64> integerOf(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return v.toLongLong();
    case QMetaType::Double: {
      const double d = v.toDouble();
      // The range test comes first, so the cast is defined, and its negated form also refuses NaN.
      // Up to 9.0e15, which is below 2^53, doubles hold integers exactly. 12.0 passes; 12.5
      // becomes 12, differs and is refused.
      if (!(d >= -9.0e15 && d <= 9.0e15) || d != static_cast<double>(static_cast<qint64>(d))) {
        return std::nullopt;
      }
      return static_cast<qint64>(d);
    }
    default:
      return std::nullopt;
  }
}

template <>
std::optional<quint32> convert<quint32>(const QVariant& v) {
  const auto n = integerOf(v);
  if (!n || *n < 0 || *n > 0xFFFFFFFFLL) return std::nullopt;
  return static_cast<quint32>(*n);
}

template <>
std::optional<qint64> convert<qint64>(const QVariant& v) {
  return integerOf(v);
}

template <>
std::optional<List<QString>> convert<List<QString>>(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<List<QString>>()) return v.value<List<QString>>();
  std::vector<QString> items;
  if (v.metaType() == QMetaType::fromType<QStringList>()) {
    const QStringList list = v.toStringList();
    items.assign(list.begin(), list.end());
  } else if (v.metaType() == QMetaType::fromType<QVariantList>()) {
    for (const QVariant& item : v.toList()) {
      // One item that is not a string refuses the whole list, so no partial list is stored.
      if (item.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
      items.push_back(item.toString());
    }
  } else {
    return std::nullopt;
  }
  return makeList(std::move(items));
}

template <class T>
std::optional<T> convertEnumOrList(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<T>()) return v.value<T>();
  if constexpr (std::is_enum_v<T>) {
    const auto n = integerOf(v);
    // The 0xFFFF bound keeps the narrowing to int exact: 4294967296 would otherwise become 0 and
    // could pass as a valid index.
    if (!n || *n < 0 || *n > 0xFFFF || !validIndex(T{}, static_cast<int>(*n))) return std::nullopt;
    return static_cast<T>(*n);
  } else {
    return std::nullopt;
  }
}

template <class T>
std::optional<T> convert(const QVariant& v) {
  return convertEnumOrList<T>(v);
}

// ---- conversions to the shown forms

template <class T>
QVariant shown(const T& value) {
  if constexpr (std::is_same_v<T, CalendarDate>) {
    return QDate(value.year(), static_cast<int>(value.month()), static_cast<int>(value.day()));
  } else if constexpr (std::is_same_v<T, List<QString>>) {
    QStringList list;
    if (value) list = QStringList(value->begin(), value->end());
    return list;
  } else if constexpr (std::is_enum_v<T>) {
    // The same integer that the option lists of ProcedureEditorTexts carry as value, and that
    // convert accepts back.
    return static_cast<int>(value);
  } else if constexpr (std::is_same_v<T, quint32>) {
    return static_cast<int>(value);
  } else if constexpr (IsList<T>::value) {
    return QVariant::fromValue(value ? value : makeList<typename T::element_type::value_type>({}));
  } else {
    return QVariant::fromValue(value);
  }
}

template <class T>
QVariant shown(const std::optional<T>& value) {
  // An empty optional becomes an invalid QVariant, undefined in QML, which givesNothing recognises
  // on the way back.
  return value ? shown(*value) : QVariant();
}

// ---- replacing one field; false when `v` is refused

bool givesNothing(const QVariant& v) {
  return !v.metaType().isValid() || v.metaType() == QMetaType::fromType<std::nullptr_t>();
}

// Nothing given still counts as success: notes become empty, tags an empty list, while surgeryDate
// or emergency stays as it was. A refused value returns false and leaves the slot untouched.
template <class T>
bool assign(T& slot, const QVariant& v) {
  if (givesNothing(v)) {
    // Required values keep theirs when given nothing.
    if constexpr (IsList<T>::value) {
      slot = makeList<typename T::element_type::value_type>({});
    } else if constexpr (std::is_same_v<T, QString>) {
      slot = QString();
    }
    return true;
  }
  auto value = convert<T>(v);
  if (!value) return false;
  slot = std::move(*value);
  return true;
}

// More specialised than the overload above, so optional fields land here and nothing given clears
// them. For laboratory, null means no value, whereas "" is stored as a set but empty text.
template <class T>
bool assign(std::optional<T>& slot, const QVariant& v) {
  if (givesNothing(v)) {
    slot.reset();
    return true;
  }
  auto value = convert<T>(v);
  if (!value) return false;
  slot = std::move(*value);
  return true;
}

}  // namespace

QVariant valueOf(const ProcedureInput& input, ProcedureField field) {
  if (!isProcedureFieldIndex(static_cast<int>(field))) return {};
  const Parts parts = partsOf(input);
  return onField(field, [&](auto index) { return shown(std::get<index.value>(parts)); });
}

// Gives nullopt for an unknown field or a refused value. A result may equal the input, as when
// null is given to surgeryDate.
std::optional<ProcedureInput> withValue(const ProcedureInput& input, ProcedureField field,
                                        const QVariant& value) {
  if (!isProcedureFieldIndex(static_cast<int>(field))) return std::nullopt;
  Parts parts = partsOf(input);
  const bool ok =
      onField(field, [&](auto index) { return assign(std::get<index.value>(parts), value); });
  if (!ok) return std::nullopt;
  return inputOf(std::move(parts));
}

bool sameField(const ProcedureInput& a, const ProcedureInput& b, ProcedureField field) {
  // An unknown field counts as unchanged.
  if (!isProcedureFieldIndex(static_cast<int>(field))) return true;
  const Parts pa = partsOf(a);
  const Parts pb = partsOf(b);
  return onField(field, [&](auto index) {
    return same(std::get<index.value>(pa), std::get<index.value>(pb));
  });
}

bool sameAs(const ProcedureInput& a, const ProcedureInput& b) {
  const Parts pa = partsOf(a);
  const Parts pb = partsOf(b);
  return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
    return (same(std::get<Is>(pa), std::get<Is>(pb)) && ...);
  }
  (std::make_index_sequence<kProcedureFieldCount>{});
}

// Three-way merge, field by field: a field still equal to base takes the remote value, an edited
// one keeps the local value. With duration 60 in base and 75 in remote, local 60 gives 75 and
// local 70 stays 70.
ProcedureInput mergeRemote(const ProcedureInput& local, const ProcedureInput& base,
                           const ProcedureInput& remote) {
  Parts merged = partsOf(local);
  const Parts pb = partsOf(base);
  const Parts pr = partsOf(remote);
  // Lists merge as a whole: base [a], local [a, b] and remote [a, c] give [a, b], without c. Each
  // element is compared with base before it is overwritten, so merged can serve as both source and
  // result.
  [&]<std::size_t... Is>(std::index_sequence<Is...>) {
    ((same(std::get<Is>(merged), std::get<Is>(pb)) ? (std::get<Is>(merged) = std::get<Is>(pr), 0)
                                                   : 0),
     ...);
  }
  (std::make_index_sequence<kProcedureFieldCount>{});
  return inputOf(std::move(merged));
}

}  // namespace tavrel::client::procedure_editor
