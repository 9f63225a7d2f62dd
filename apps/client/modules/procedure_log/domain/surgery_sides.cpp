/*
 * Keeps surgery lists consistent by building new lists, never changing the caller's.
 * normalizedSurgeries holds the rule itself; surgeriesFor ends by calling it, while
 * withSurgerySide keeps a settled pair opposite on its own and expects a list that is already
 * normalised.
 */
#include "client/modules/procedure_log/domain/surgery_sides.h"

#include <QHash>

namespace tavrel::client::procedure_log {
namespace {

using bridge::LimbSide;
using bridge::SurgeryInput;

LimbSide opposite(LimbSide side) {
  return side == LimbSide::left ? LimbSide::right : LimbSide::left;
}

SurgeryInput withSide(const SurgeryInput& entry, std::optional<LimbSide> side) {
  return SurgeryInput(entry.surgeryTypeId(), side);
}

}  // namespace

QStringList distinctIds(const SurgeryList& surgeries) {
  QStringList ids;
  for (const SurgeryInput& s : surgeries) {
    if (!ids.contains(s.surgeryTypeId())) ids.append(s.surgeryTypeId());
  }
  return ids;
}

SurgeryList normalizedSurgeries(const SurgeryList& surgeries, bool sidesAllowed) {
  const int cap = sidesAllowed ? 2 : 1;
  SurgeryList kept;
  QHash<QString, int> counts;
  for (const SurgeryInput& s : surgeries) {
    // Counting through a reference into the hash caps each type as the list is read, so the
    // earliest entries stay and later surplus ones are dropped. Afterwards counts holds how many
    // entries of each type were kept.
    int& count = counts[s.surgeryTypeId()];
    if (count >= cap) continue;
    ++count;
    kept.push_back(sidesAllowed ? s : withSide(s, std::nullopt));
  }
  if (!sidesAllowed) return kept;
  for (std::size_t first = 0; first < kept.size(); ++first) {
    const QString& id = kept[first].surgeryTypeId();
    if (counts.value(id) != 2) continue;
    // This search needs no bound: a count of 2 guarantees a second entry further on, because the
    // outer loop meets a pair at its first entry and removes the count once settled.
    std::size_t second = first + 1;
    while (kept[second].surgeryTypeId() != id) ++second;
    const auto a = kept[first].side();
    const auto b = kept[second].side();
    // When both entries carry the same side, the next branch applies and the first one wins: left
    // and left becomes left and right.
    if (a && b && *a != *b) {
      // Both set and different: kept as they are.
    } else if (a) {
      kept[second] = withSide(kept[second], opposite(*a));
    } else if (b) {
      kept[first] = withSide(kept[first], opposite(*b));
    } else {
      kept[first] = withSide(kept[first], LimbSide::left);
      kept[second] = withSide(kept[second], LimbSide::right);
    }
    counts.remove(id);  // the pair is settled; its second entry is skipped
  }
  return kept;
}

SurgeryList withSurgerySide(const SurgeryList& surgeries, qsizetype position,
                            std::optional<LimbSide> side) {
  if (position < 0 || position >= static_cast<qsizetype>(surgeries.size())) return surgeries;
  const QString& id = surgeries[position].surgeryTypeId();
  qsizetype twin = -1;
  int same = 0;
  for (qsizetype i = 0; i < static_cast<qsizetype>(surgeries.size()); ++i) {
    if (surgeries[i].surgeryTypeId() != id) continue;
    ++same;
    if (i != position) twin = i;
  }
  // Only exactly two entries form a pair. With any other number, just the entry at the position
  // changes.
  const bool hasTwin = same == 2;
  // Returning here also guarantees that side holds a value when the twin's opposite is computed
  // below.
  if (hasTwin && !side) return surgeries;
  SurgeryList out = surgeries;
  out[position] = withSide(out[position], side);
  if (hasTwin) out[twin] = withSide(out[twin], opposite(*side));
  return out;
}

SurgeryList surgeriesFor(const SurgeryList& current, const QStringList& chosenIds,
                         bool sidesAllowed) {
  SurgeryList out;
  QHash<QString, int> met;
  for (const QString& id : chosenIds) {
    // n is how many times this id was already met, so the nth mention takes the nth current entry
    // of that type. A mention beyond the existing entries gets a new one without a side.
    const int n = met[id]++;
    int seen = 0;
    std::optional<SurgeryInput> reused;
    for (const SurgeryInput& s : current) {
      if (s.surgeryTypeId() != id) continue;
      if (seen++ == n) {
        reused = s;
        break;
      }
    }
    out.push_back(reused.value_or(SurgeryInput(id, std::nullopt)));
  }
  // New entries may still lack a side and an id may be chosen too often; normalising settles both.
  return normalizedSurgeries(out, sidesAllowed);
}

}  // namespace tavrel::client::procedure_log
