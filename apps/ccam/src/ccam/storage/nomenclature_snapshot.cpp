/*
 * Turns a nomenclature into snapshot bytes and back. Encoding first gathers the shared labels into
 * a text table, then a Writer emits the fields in a fixed order, naming each such label by its
 * position in that table. Decoding checks the magic and the format version, lets a Reader fill a
 * raw snapshot::Content, and hands that to build_nomenclature for the checks of meaning. Nothing
 * in the bytes marks where a field begins, so the write and read functions must agree on order,
 * width and encoding field by field; a change on one side alone shifts whatever follows it.
 */
#include "ccam/storage/nomenclature_snapshot.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "ccam/storage/build_nomenclature.h"
#include "tavrel_shared/text/utf8.h"

namespace ccam {
namespace {

// ---------------------------------------------------------------- writing

class Writer {
 public:
  // Appends to the caller's vector, which must outlive the writer.
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void byte(std::uint8_t b) { out_.push_back(b); }
  void flag(bool f) { byte(f ? 1 : 0); }
  // Low seven bits go first, with the high bit set while more bytes follow. 300 is written as AC
  // 02: the low bits 0x2C with the high bit set, then 300 >> 7 = 2. Zero still takes one byte.
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      byte(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    byte(static_cast<std::uint8_t>(v));
  }
  // Zigzag form, so that small negative amounts stay short: 0, -1, 1, -2 become 0, 1, 2, 3. The
  // shift by 63 copies the sign bit into all 64 bits, which flips the doubled value for negative
  // numbers. Doubling is done unsigned, where overflow is defined.
  void signed64(std::int64_t n) {
    const auto u = static_cast<std::uint64_t>(n);
    varint((u << 1) ^ static_cast<std::uint64_t>(n >> 63));
  }
  void text(std::string_view t) {
    varint(t.size());
    out_.insert(out_.end(), t.begin(), t.end());
  }
  // A text of one byte: 'A' gives 01 41. The reader checks it as UTF-8, so the character has to be
  // ASCII to be readable again.
  void character(char c) { text(std::string_view(&c, 1)); }
  // Written without a length, since the reader takes exactly seven bytes.
  void act_code(const ActCode& code) {
    const auto t = code.text();
    out_.insert(out_.end(), t.begin(), t.end());
  }
  void date(const Date& d) { varint(date_number(d)); }
  // A presence byte comes first, 0 or 1; an absent value takes no further bytes.
  void optional_date(const std::optional<Date>& d) {
    flag(d.has_value());
    if (d) date(*d);
  }
  void optional_u32(const std::optional<std::uint32_t>& v) {
    flag(v.has_value());
    if (v) varint(*v);
  }
  void optional_u8(const std::optional<std::uint8_t>& v) {
    flag(v.has_value());
    if (v) byte(*v);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Text references in first-use order; equal texts share one position.
class TextTable {
 public:
  // The size is taken before the push, so it is the position the new text will get. For a text
  // already known, emplace changes nothing and the first position stands. The text must not be
  // null, as it is dereferenced.
  void visit(const SharedText& t) {
    if (positions_.emplace(std::string_view(*t), static_cast<std::uint32_t>(texts_.size()))
            .second) {
      texts_.push_back(t.get());
    }
  }
  // Throws std::out_of_range for a text that was never visited, so collect_texts has to cover each
  // label the encoder refers to.
  std::uint32_t ref(const SharedText& t) const { return positions_.at(std::string_view(*t)); }
  const std::vector<const std::string*>& texts() const { return texts_; }

 private:
  // The keys view characters owned by the model's strings, not copies; the nomenclature must
  // therefore stay alive and unchanged while the table is used.
  std::unordered_map<std::string_view, std::uint32_t> positions_;
  std::vector<const std::string*> texts_;
};

template <class Map>
void visit_labels(TextTable& table, const Map& map) {
  for (const auto& [key, label] : map) table.visit(label);
}

// Visits the labels that are written later as references. A new label field in the encoder needs a
// visit here too, or ref throws. The order of these loops decides the positions and so the bytes
// of the snapshot. Chapter codes are left out because they are written inline.
TextTable collect_texts(const Nomenclature& n) {
  TextTable table;
  for (const auto& [id, chapter] : n.chapters()) table.visit(chapter.label);
  for (const auto& act : n.acts()) {
    for (const auto& v : act.versions) {
      table.visit(v.label);
      table.visit(v.short_label);
    }
  }
  for (const auto& [key, list] : n.rules().modifier_rates) {
    for (const auto& r : list) table.visit(r.label);
  }
  const LabelTables& l = n.labels();
  visit_labels(table, l.grid_labels);
  visit_labels(table, l.practitioner_context_labels);
  visit_labels(table, l.beneficiary_context_labels);
  visit_labels(table, l.activity_labels);
  visit_labels(table, l.phase_labels);
  visit_labels(table, l.modifier_labels);
  return table;
}

// Tariffs that share an amount are folded into one group with a bit per grid. With grids 1 and 3
// at 2500 and grid 2 at 3000, the groups are (2500, binary 1010 = 10) and (3000, binary 100 = 4).
// The tariff order inside the phase is not kept, only which grid has which amount.
void write_phase(Writer& w, const Phase& p) {
  w.byte(p.code.value());
  struct Group {
    std::int64_t amount;
    std::uint64_t grids;
  };
  std::vector<Group> grouped;
  std::vector<PhaseTariff> other;
  for (const auto& t : p.tariffs) {
    // A 64-bit mask has no bit for these grids, and shifting by 64 or more is undefined, so they
    // are written one by one with their grid number.
    if (t.grid >= 64) {
      other.push_back(t);
      continue;
    }
    // The linear search keeps groups in order of first appearance, which makes the output depend
    // on the tariffs alone.
    auto it = std::find_if(grouped.begin(), grouped.end(),
                           [&](const Group& g) { return g.amount == t.amount; });
    if (it == grouped.end()) {
      // The one must be 64 bits wide before the shift, as grids 32 to 63 would not fit a plain
      // int.
      grouped.push_back(Group{t.amount, std::uint64_t{1} << t.grid});
    } else {
      it->grids |= std::uint64_t{1} << t.grid;
    }
  }
  w.varint(grouped.size());
  for (const auto& g : grouped) {
    w.signed64(g.amount);
    w.varint(g.grids);
  }
  w.varint(other.size());
  for (const auto& o : other) {
    w.varint(o.grid);
    w.signed64(o.amount);
  }
  w.optional_u8(p.min_age);
  w.optional_u8(p.max_age);
}

// The field order here is the one read_version expects. Labels go out as text positions, so the
// table must already hold both of them.
void write_version(Writer& w, const TextTable& texts, const ActVersion& v) {
  w.date(v.start);
  w.optional_date(v.end);
  w.varint(texts.ref(v.label));
  w.varint(texts.ref(v.short_label));
  w.byte(static_cast<std::uint8_t>(v.kind));
  w.optional_u32(v.chapter);
  // Three states in one byte: 0 for no restriction value, 1 for kMale, 2 for the other value.
  w.byte(!v.sex ? 0 : (*v.sex == Sex::kMale ? 1 : 2));
  // Stored one above the enumerator's number, so enumerator 0 is written as 1. The addition
  // promotes to int, hence the second cast back to a byte.
  w.byte(static_cast<std::uint8_t>(static_cast<std::uint8_t>(v.reimbursement) + 1));
  w.flag(v.prior_agreement);
  w.varint(v.activities.size());
  for (const auto& a : v.activities) {
    w.byte(a.code.value());
    // The whole modifier set travels as one number, read back with u64.
    w.varint(a.modifiers.bits());
    w.varint(a.phases.size());
    for (const auto& p : a.phases) write_phase(w, p);
    w.varint(a.associated_acts.size());
    for (const auto& s : a.associated_acts) {
      w.act_code(s.act);
      w.byte(s.activity.value());
    }
  }
}

// Writes the count, then start, optional end and value for each entry. The callback must write
// exactly what the callback given to read_dated for the same field reads, because the value's
// encoding is not recorded.
template <class V, class WriteValue>
void write_dated(Writer& w, const std::vector<DatedValue<V>>& list, WriteValue write_value) {
  w.varint(list.size());
  for (const auto& e : list) {
    w.date(e.start);
    w.optional_date(e.end);
    write_value(e.value);
  }
}

// An absent bound is the single byte 0; a present one is 1, the value as a varint and the unit as
// a raw byte.
void write_age_bound(Writer& w, const std::optional<AgeBound>& b) {
  w.flag(b.has_value());
  if (b) {
    w.varint(b->value);
    w.byte(b->unit);
  }
}

// Keys are written by the callback since their encoding differs by table: varint, raw byte or
// character. The label follows as a text position.
template <class Map, class WriteKey>
void write_labels(Writer& w, const TextTable& texts, const Map& map, WriteKey write_key) {
  w.varint(map.size());
  for (const auto& [key, label] : map) {
    write_key(key);
    w.varint(texts.ref(label));
  }
}

// ---------------------------------------------------------------- reading

struct Fail {};

// A cursor over the input. Its reading methods return false on refused or missing data; by then
// part of a field may have been consumed and the output half filled, so callers stop at the first
// false and discard the result.
class Reader {
 public:
  // Only points into the input, which must outlive the reader.
  explicit Reader(std::span<const std::uint8_t> in) : p_(in.data()), end_(in.data() + in.size()) {}

  // Never negative, because the cursor moves only after a check against the end.
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

  bool byte(std::uint8_t& out) {
    if (p_ == end_) return false;
    out = *p_++;
    return true;
  }
  // Values above 1 are refused, which leaves one encoding for each state.
  bool flag(bool& out) {
    std::uint8_t b = 0;
    if (!byte(b) || b > 1) return false;
    out = b == 1;
    return true;
  }
  bool tag(bool& present) { return flag(present); }

  // Unsigned LEB128 of at most `max_bytes` bytes; the last permitted byte
  // may carry only the bits left of `bits`.
  bool varint(std::uint64_t& out, int max_bytes, int bits) {
    std::uint64_t value = 0;
    for (int i = 0; i < max_bytes; ++i) {
      std::uint8_t b = 0;
      if (!byte(b)) return false;
      const int shift = 7 * i;
      // Without this check, bits beyond the target width would be dropped silently. For u32 the
      // fifth byte starts at bit 28, leaving room for 4 bits, so it may be at most 0x0F; for u16
      // the third byte may be at most 3, for u64 the tenth at most 1. A continuation bit here
      // would make the number too long.
      if (i == max_bytes - 1) {
        const int room = bits - shift;
        if ((b & 0x80) != 0 || (b >> room) != 0) return false;
      }
      value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) {
        out = value;
        return true;
      }
    }
    // The last permitted byte is either refused or ends the number, so the loop returns by itself
    // for the lengths used here.
    return false;
  }
  bool u64(std::uint64_t& out) { return varint(out, 10, 64); }
  bool u32(std::uint32_t& out) {
    std::uint64_t v = 0;
    if (!varint(v, 5, 32)) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
  }
  bool u16(std::uint16_t& out) {
    std::uint64_t v = 0;
    if (!varint(v, 3, 16)) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
  }
  // Undoes the zigzag form. The right operand is the unsigned negation of the low bit: 0 for even
  // input, all ones for odd. For 3, 3 >> 1 = 1 with all bits flipped gives -2.
  bool signed64(std::int64_t& out) {
    std::uint64_t u = 0;
    if (!u64(u)) return false;
    out = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
    return true;
  }
  // The length is compared with the bytes left before anything is allocated or viewed, so a huge
  // length fails at once. The cursor moves only after the text has passed the UTF-8 check.
  bool text(std::string& out) {
    std::uint64_t length = 0;
    if (!u64(length) || length > left()) return false;
    const auto* begin = reinterpret_cast<const char*>(p_);
    const std::string_view view(begin, static_cast<std::size_t>(length));
    if (!tavrel::text::is_valid_utf8(view)) return false;
    out.assign(view);
    p_ += length;
    return true;
  }
  bool character(char32_t& out) {
    std::uint64_t length = 0;
    // A UTF-8 character takes one to four bytes; length 0 would leave nothing to decode.
    if (!u64(length) || length < 1 || length > 4 || length > left()) return false;
    const std::string_view view(reinterpret_cast<const char*>(p_),
                                static_cast<std::size_t>(length));
    if (!tavrel::text::is_valid_utf8(view)) return false;
    // Non-ASCII characters pass at this stage; build_nomenclature is the one to refuse them.
    out = tavrel::text::next_utf8(view).character;
    p_ += length;
    return true;
  }
  // Copies the bytes uninterpreted. Whether they form a valid code is decided in
  // build_nomenclature.
  bool act_code(snapshot::RawActCode& out) {
    if (left() < 7) return false;
    std::memcpy(out.data(), p_, 7);
    p_ += 7;
    return true;
  }
  bool optional_u32(std::optional<std::uint32_t>& out) {
    bool present = false;
    if (!tag(present)) return false;
    if (!present) {
      // Clears the output so that an earlier value cannot pass for a decoded one.
      out.reset();
      return true;
    }
    std::uint32_t v = 0;
    if (!u32(v)) return false;
    out = v;
    return true;
  }
  bool optional_u8(std::optional<std::uint8_t>& out) {
    bool present = false;
    if (!tag(present)) return false;
    if (!present) {
      out.reset();
      return true;
    }
    std::uint8_t v = 0;
    if (!byte(v)) return false;
    out = v;
    return true;
  }

  // A list: the count, then items read by `item` into a vector that grows
  // as items are decoded. At most kSnapshotListReserveBytes are reserved,
  // and nothing when the count exceeds the bytes left.
  template <class T, class Item>
  bool list(std::vector<T>& out, Item item) {
    std::uint64_t count = 0;
    if (!u64(count)) return false;
    out.clear();
    // Each item read through this method takes at least one byte, so a larger count is bound to
    // fail once the input runs out. It is not refused here; the loop simply reaches the failing
    // item without a reservation made for it.
    if (count <= left()) {
      // Caps the advance reservation: for a 16-byte item, 1 MiB allows 65536 of them. Longer lists
      // still load, growing as items arrive.
      out.reserve(static_cast<std::size_t>(
          std::min<std::uint64_t>(count, kSnapshotListReserveBytes / sizeof(T))));
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      // A fresh value each time, so nothing carries over from the previous item.
      T value{};
      if (!item(value)) return false;
      out.push_back(std::move(value));
    }
    return true;
  }

 private:
  // Next unread byte; it never passes end_.
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Counterpart of write_phase. The operands of && run left to right and each moves the cursor, so
// their order is the byte layout; the first failure skips the rest. The two tariff lists are kept
// apart here.
bool read_phase(Reader& r, snapshot::Phase& p) {
  return r.byte(p.code) &&
         r.list(
             p.grouped,
             [&](snapshot::GroupedTariff& g) { return r.signed64(g.amount) && r.u64(g.grids); }) &&
         r.list(p.other,
                [&](snapshot::OtherTariff& o) { return r.u16(o.grid) && r.signed64(o.amount); }) &&
         r.optional_u8(p.min_age) && r.optional_u8(p.max_age);
}

// Phases and associated acts are nested lists, each with its own count, in the order write_version
// emits them.
bool read_activity(Reader& r, snapshot::Activity& a) {
  return r.byte(a.code) && r.u64(a.modifiers) &&
         r.list(a.phases, [&](snapshot::Phase& p) { return read_phase(r, p); }) &&
         r.list(a.associated,
                [&](snapshot::Associated& s) { return r.act_code(s.act) && r.byte(s.activity); });
}

// Counterpart of write_version. Kind, sex and reimbursement are accepted as any byte, and label
// positions as any 32-bit number; their ranges are checked when the model is built.
bool read_version(Reader& r, snapshot::Version& v) {
  return r.u32(v.start) && r.optional_u32(v.end) && r.u32(v.label) && r.u32(v.short_label) &&
         r.byte(v.kind) && r.optional_u32(v.chapter) && r.byte(v.sex) && r.byte(v.reimbursement) &&
         r.flag(v.prior_agreement) &&
         r.list(v.activities, [&](snapshot::Activity& a) { return read_activity(r, a); });
}

// The callback reads only the value; the dates around it have the same form for each value type.
template <class V, class ReadValue>
bool read_dated(Reader& r, std::vector<snapshot::Dated<V>>& out, ReadValue read_value) {
  return r.list(out, [&](snapshot::Dated<V>& e) {
    return r.u32(e.start) && r.optional_u32(e.end) && read_value(e.value);
  });
}

bool read_age_bound(Reader& r, std::optional<snapshot::AgeBound>& out) {
  bool present = false;
  if (!r.tag(present)) return false;
  if (!present) {
    out.reset();
    return true;
  }
  // Filled apart and assigned once complete, so a failure in the middle leaves the output
  // untouched.
  snapshot::AgeBound b;
  if (!r.u16(b.value) || !r.byte(b.unit)) return false;
  out = b;
  return true;
}

// Keeps the pairs as a list in stored order, so repeated keys are still visible to the code that
// builds the model.
template <class K, class ReadKey>
bool read_labels(Reader& r, snapshot::LabelList<K>& out, ReadKey read_key) {
  return r.list(
      out, [&](std::pair<K, std::uint32_t>& e) { return read_key(e.first) && r.u32(e.second); });
}

// One chain in the exact section order of encode_nomenclature. Moving an operand changes how the
// bytes are understood, even between fields of the same type. References into the text table are
// not compared with its size here.
bool read_content(Reader& r, snapshot::Content& c) {
  auto u8 = [&](std::uint8_t& v) { return r.byte(v); };
  auto u16 = [&](std::uint16_t& v) { return r.u16(v); };
  auto u32 = [&](std::uint32_t& v) { return r.u32(v); };
  // The entry type is a byte but the stored form is a flag, so this goes through flag to refuse
  // values above 1.
  auto flag8 = [&](std::uint8_t& v) {
    bool f = false;
    if (!r.flag(f)) return false;
    v = f ? 1 : 0;
    return true;
  };
  auto chr = [&](char32_t& v) { return r.character(v); };
  return r.optional_u32(c.version) && r.u32(c.version_date) && r.u32(c.history_start) &&
         r.list(c.texts, [&](std::string& t) { return r.text(t); }) &&
         r.list(c.chapters,
                [&](snapshot::Chapter& ch) {
                  return r.u32(ch.id) && r.optional_u32(ch.parent) && r.text(ch.code) &&
                         r.u32(ch.label);
                }) &&
         r.list(c.acts,
                [&](snapshot::Act& a) {
                  return r.act_code(a.code) && r.list(a.versions, [&](snapshot::Version& v) {
                    return read_version(r, v);
                  });
                }) &&
         r.list(c.incompatible_acts,
                [&](std::pair<snapshot::RawActCode, snapshot::RawActCode>& p) {
                  return r.act_code(p.first) && r.act_code(p.second);
                }) &&
         r.list(c.modifier_rates,
                [&](snapshot::ModifierRates& m) {
                  return r.character(m.modifier) && r.u16(m.grid) &&
                         r.list(m.entries, [&](snapshot::Rate& e) {
                           return r.u32(e.start) && r.optional_u32(e.end) && r.u32(e.rate) &&
                                  r.signed64(e.amount) && r.u32(e.label);
                         });
                }) &&
         r.list(c.modifier_combinations,
                [&](snapshot::ModifierPair& m) {
                  return r.character(m.first) && r.character(m.second) &&
                         r.list(m.spans, [&](snapshot::Span& s) {
                           return r.u32(s.start) && r.optional_u32(s.end);
                         });
                }) &&
         r.list(c.modifier_age_limits,
                [&](snapshot::ModifierAges& m) {
                  return r.character(m.modifier) && r.list(m.entries, [&](snapshot::AgeLimit& e) {
                    return r.u32(e.start) && r.optional_u32(e.end) && read_age_bound(r, e.min) &&
                           read_age_bound(r, e.max);
                  });
                }) &&
         r.list(c.modifier_once_per_claim,
                [&](snapshot::ModifierFlags& m) {
                  return r.character(m.modifier) && read_dated(r, m.entries, flag8);
                }) &&
         read_dated(r, c.max_modifiers, u8) &&
         r.list(c.association_rates,
                [&](snapshot::AssociationRates& a) {
                  return r.byte(a.code) && r.u16(a.grid) && read_dated(r, a.entries, u32);
                }) &&
         r.list(c.complementary_rates,
                [&](snapshot::ComplementaryRates& a) {
                  return r.u16(a.grid) && read_dated(r, a.entries, u32);
                }) &&
         r.list(c.grid_assignments,
                [&](snapshot::GridAssignments& g) {
                  return r.u16(g.practitioner) && r.u16(g.beneficiary) &&
                         read_dated(r, g.entries, u16);
                }) &&
         read_labels(r, c.grid_labels, u16) && read_labels(r, c.practitioner_context_labels, u16) &&
         read_labels(r, c.beneficiary_context_labels, u16) &&
         read_labels(r, c.activity_labels, u8) && read_labels(r, c.phase_labels, u8) &&
         read_labels(r, c.modifier_labels, chr);
}

}  // namespace

// Writes the six header bytes, then the sections in the order read_content takes them.
std::vector<std::uint8_t> encode_nomenclature(const Nomenclature& n) {
  std::vector<std::uint8_t> out;
  out.reserve(kSnapshotEncodeReserve);
  Writer w(out);
  for (char c : kSnapshotMagic) w.byte(static_cast<std::uint8_t>(c));
  // Low byte first, so version 1 becomes 01 00, matching how decode_snapshot_content joins the two
  // bytes.
  w.byte(kSnapshotFormatVersion & 0xFF);
  w.byte(kSnapshotFormatVersion >> 8);

  // The table is built before anything refers to it, because it is written ahead of the sections
  // that use its positions.
  const TextTable texts = collect_texts(n);
  w.optional_u32(n.version());
  w.date(n.version_date());
  w.date(n.history_start());
  w.varint(texts.texts().size());
  for (const std::string* t : texts.texts()) w.text(*t);

  w.varint(n.chapters().size());
  for (const auto& [id, c] : n.chapters()) {
    w.varint(c.id);
    w.optional_u32(c.parent);
    w.text(c.code);
    w.varint(texts.ref(c.label));
  }

  w.varint(n.acts().size());
  for (const auto& act : n.acts()) {
    w.act_code(act.code);
    w.varint(act.versions.size());
    for (const auto& v : act.versions) write_version(w, texts, v);
  }

  w.varint(n.incompatible_acts().size());
  for (const auto& [a, b] : n.incompatible_acts()) {
    w.act_code(a);
    w.act_code(b);
  }

  const RuleTables& rules = n.rules();
  w.varint(rules.modifier_rates.size());
  for (const auto& [key, list] : rules.modifier_rates) {
    w.character(key.first.value());
    w.varint(key.second);
    w.varint(list.size());
    for (const auto& r : list) {
      w.date(r.start);
      w.optional_date(r.end);
      w.varint(r.rate);
      w.signed64(r.amount);
      w.varint(texts.ref(r.label));
    }
  }
  w.varint(rules.modifier_combinations.size());
  for (const auto& [key, spans] : rules.modifier_combinations) {
    w.character(key.first.value());
    w.character(key.second.value());
    w.varint(spans.size());
    for (const auto& s : spans) {
      w.date(s.start);
      w.optional_date(s.end);
    }
  }
  w.varint(rules.modifier_age_limits.size());
  for (const auto& [m, list] : rules.modifier_age_limits) {
    w.character(m.value());
    w.varint(list.size());
    for (const auto& l : list) {
      w.date(l.start);
      w.optional_date(l.end);
      write_age_bound(w, l.min);
      write_age_bound(w, l.max);
    }
  }
  w.varint(rules.modifier_once_per_claim.size());
  for (const auto& [m, list] : rules.modifier_once_per_claim) {
    w.character(m.value());
    // The stored value is a flag; any non-zero value of the model means 1.
    write_dated(w, list, [&](std::uint8_t v) { w.flag(v != 0); });
  }
  write_dated(w, rules.max_modifiers, [&](std::uint8_t v) { w.byte(v); });
  w.varint(rules.association_rates.size());
  for (const auto& [key, list] : rules.association_rates) {
    // The official code is what the snapshot holds, as one raw byte.
    w.byte(key.first.official());
    w.varint(key.second);
    write_dated(w, list, [&](std::uint32_t v) { w.varint(v); });
  }
  w.varint(rules.complementary_rates.size());
  for (const auto& [grid, list] : rules.complementary_rates) {
    w.varint(grid);
    write_dated(w, list, [&](std::uint32_t v) { w.varint(v); });
  }
  w.varint(rules.grid_assignments.size());
  for (const auto& [key, list] : rules.grid_assignments) {
    w.varint(key.first);
    w.varint(key.second);
    write_dated(w, list, [&](std::uint16_t v) { w.varint(v); });
  }

  const LabelTables& l = n.labels();
  // These three tables have 16-bit keys read back with u16; the later ones use raw bytes and
  // characters, matching u8 and chr in read_content.
  auto u16_key = [&](std::uint16_t k) { w.varint(k); };
  write_labels(w, texts, l.grid_labels, u16_key);
  write_labels(w, texts, l.practitioner_context_labels, u16_key);
  write_labels(w, texts, l.beneficiary_context_labels, u16_key);
  write_labels(w, texts, l.activity_labels, [&](ActivityCode k) { w.byte(k.value()); });
  write_labels(w, texts, l.phase_labels, [&](PhaseCode k) { w.byte(k.value()); });
  write_labels(w, texts, l.modifier_labels, [&](ModifierCode k) { w.character(k.value()); });
  return out;
}

tavrel::Expected<snapshot::Content, CcamSnapshotError> decode_snapshot_content(
    std::span<const std::uint8_t> bytes) {
  using Kind = CcamSnapshotError::Kind;
  // The first size test must precede memcmp, which reads four bytes, and the last one guards the
  // version bytes at positions 4 and 5. Short input and a wrong magic give the same error.
  if (bytes.size() < 4 || std::memcmp(bytes.data(), kSnapshotMagic, 4) != 0 || bytes.size() < 6) {
    return tavrel::make_unexpected(CcamSnapshotError{Kind::kNotASnapshot, 0});
  }
  const auto version = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
  // Tested before the content is read, since the layout known here belongs to this one version.
  // The version found is carried in the error.
  if (version != kSnapshotFormatVersion) {
    return tavrel::make_unexpected(CcamSnapshotError{Kind::kUnsupportedFormat, version});
  }
  Reader r(bytes.subspan(6));
  snapshot::Content content;
  // Bytes left after the last field are also corruption: with no section lengths, they can be the
  // only sign that the fields were misread.
  if (!read_content(r, content) || r.left() != 0) {
    return tavrel::make_unexpected(CcamSnapshotError{Kind::kCorrupted, 0});
  }
  return content;
}

tavrel::Expected<Nomenclature, CcamSnapshotError> decode_nomenclature(
    std::span<const std::uint8_t> bytes) {
  auto content = decode_snapshot_content(bytes);
  // Layout errors return unchanged, before any model is built.
  if (!content) return tavrel::make_unexpected(content.error());
  // Hands over the decoded content, which is not used again here.
  return build_nomenclature(std::move(*content));
}

}  // namespace ccam
