// The column encodings of the binary formats. Every column is a sequence of
// rows; a value may be null (absent) in the run-length based encodings.
//
//   RLE      runs of signed LEB128 counts: n > 0 repeats the following value
//            n times, n < 0 is followed by -n distinct values, 0 is followed
//            by an unsigned count of nulls.
//   delta    RLE of the differences between successive values (from 0).
//   boolean  unsigned counts of alternating runs, starting with false.
//   value    metadata (RLE of uleb: length << 4 | type) plus raw bytes.
//
// The encoders write the canonical form the reference engine writes: a
// value repeated is a run, other values gather into one literal run, and a
// column of nulls only is empty. Decoders never allocate by a decoded count:
// runs are expanded one value at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "crdt/crdt_error.h"
#include "expected/expected.h"
#include "leb128.h"

namespace crdt {

template <class T>
struct RleTraits;
template <>
struct RleTraits<std::uint64_t> {
  static tavrel::Expected<std::uint64_t, CrdtError> read(ByteReader& r) { return r.uleb(); }
  static void write(std::vector<std::uint8_t>& out, std::uint64_t v) { write_uleb(out, v); }
};
template <>
struct RleTraits<std::int64_t> {
  static tavrel::Expected<std::int64_t, CrdtError> read(ByteReader& r) { return r.sleb(); }
  static void write(std::vector<std::uint8_t>& out, std::int64_t v) { write_sleb(out, v); }
};
template <>
struct RleTraits<std::string_view> {
  static tavrel::Expected<std::string_view, CrdtError> read(ByteReader& r) {
    auto b = r.prefixed_bytes();
    if (!b) return tavrel::make_unexpected(b.error());
    return as_chars(*b);
  }
  static void write(std::vector<std::uint8_t>& out, std::string_view v) {
    write_prefixed(out, as_bytes(v));
  }
};

template <class T>
class RleDecoder {
 public:
  RleDecoder() = default;
  explicit RleDecoder(std::span<const std::uint8_t> data) : reader_(data) {}

  // True when no row is left.
  bool done() const { return count_ == 0 && reader_.done(); }

  // The next row; none for a null. Reading past the end gives null (a
  // column shorter than the others reads as nulls).
  tavrel::Expected<std::optional<T>, CrdtError> next() {
    if (count_ == 0) {
      if (reader_.done()) return std::optional<T>{};
      auto n = reader_.sleb();
      if (!n) return tavrel::make_unexpected(n.error());
      if (*n > 0) {
        kind_ = Kind::kRun;
        count_ = static_cast<std::uint64_t>(*n);
        auto v = RleTraits<T>::read(reader_);
        if (!v) return tavrel::make_unexpected(v.error());
        value_ = *v;
      } else if (*n < 0) {
        kind_ = Kind::kLiteral;
        count_ = static_cast<std::uint64_t>(-(*n + 1)) + 1;
      } else {
        kind_ = Kind::kNull;
        auto c = reader_.uleb();
        if (!c) return tavrel::make_unexpected(c.error());
        if (*c == 0) return tavrel::make_unexpected(CrdtError::kBadColumnData);
        count_ = *c;
      }
    }
    --count_;
    switch (kind_) {
      case Kind::kRun:
        return std::optional<T>(value_);
      case Kind::kNull:
        return std::optional<T>{};
      case Kind::kLiteral: {
        auto v = RleTraits<T>::read(reader_);
        if (!v) return tavrel::make_unexpected(v.error());
        return std::optional<T>(*v);
      }
    }
    return std::optional<T>{};
  }

 private:
  enum class Kind { kRun, kLiteral, kNull };
  ByteReader reader_;
  Kind kind_ = Kind::kNull;
  std::uint64_t count_ = 0;
  T value_{};
};

template <class T>
class RleEncoder {
 public:
  void append(std::optional<T> v) {
    if (!v) {
      append_null();
      return;
    }
    append_value(*v);
  }
  // `n` rows of `v` (a run of rows, as n calls of append_value() would).
  void append_values(T v, std::uint64_t n) {
    if (n == 0) return;
    append_value(v);
    if (n == 1) return;
    append_value(v);  // now a run of v, whatever came before
    count_ += n - 2;
  }
  // `n` nulls.
  void append_nulls(std::uint64_t n) {
    if (n == 0) return;
    append_null();
    count_ += n - 1;
  }
  void append_null() {
    switch (state_) {
      case State::kEmpty:
        state_ = State::kNulls;
        count_ = 1;
        return;
      case State::kNulls:
        ++count_;
        return;
      default:
        flush();
        state_ = State::kNulls;
        count_ = 1;
        return;
    }
  }
  // The two common cases inline (a run goes on, a literal run grows), the
  // others out of line: a save makes several calls per op.
  void append_value(T v) {
    if (state_ == State::kRun && v == last_) {
      ++count_;
      return;
    }
    if (state_ == State::kLiteral && !(v == last_)) {
      literal_.push_back(last_);
      last_ = v;
      return;
    }
    append_value_slow(v);
  }
  // Ends the column; the encoder is empty again afterwards.
  std::vector<std::uint8_t> finish() {
    if (!end_column()) return {};
    std::vector<std::uint8_t> out;
    out.swap(out_);
    return out;
  }
  // Ends the column as finish() does, appending its bytes to `dst`, and
  // keeps the encoder's buffer for the next column (an encoder reused for
  // many small columns allocates once). Returns the column's length.
  std::size_t finish_to(std::vector<std::uint8_t>& dst) {
    if (!end_column()) return 0;
    dst.insert(dst.end(), out_.begin(), out_.end());
    const std::size_t n = out_.size();
    out_.clear();
    return n;
  }

 private:
  enum class State { kEmpty, kNulls, kLone, kRun, kLiteral };
  // Flushes the last run; false for a column of nulls only, which is left
  // out (nothing is written).
  bool end_column() {
    if (state_ == State::kNulls && !wrote_) {
      state_ = State::kEmpty;
      return false;
    }
    flush();
    state_ = State::kEmpty;
    wrote_ = false;
    return true;
  }
  [[gnu::noinline]] void append_value_slow(T v) {
    switch (state_) {
      case State::kEmpty:
        state_ = State::kLone;
        last_ = v;
        return;
      case State::kNulls:
        flush();
        state_ = State::kLone;
        last_ = v;
        return;
      case State::kLone:
        if (v == last_) {
          state_ = State::kRun;
          count_ = 2;
        } else {
          state_ = State::kLiteral;
          literal_.clear();
          literal_.push_back(last_);
          last_ = v;
        }
        return;
      case State::kRun:
        if (v == last_) {
          ++count_;
        } else {
          flush();
          state_ = State::kLone;
          last_ = v;
        }
        return;
      case State::kLiteral:
        if (v == last_) {
          flush_literal();
          state_ = State::kRun;
          count_ = 2;
        } else {
          literal_.push_back(last_);
          last_ = v;
        }
        return;
    }
  }
  void flush_literal() {
    write_sleb(out_, -static_cast<std::int64_t>(literal_.size()));
    for (const auto& x : literal_) RleTraits<T>::write(out_, x);
    literal_.clear();
    wrote_ = true;
  }
  void flush() {
    switch (state_) {
      case State::kEmpty:
        return;
      case State::kNulls:
        out_.push_back(0);
        write_uleb(out_, count_);
        break;
      case State::kLone:
        write_sleb(out_, -1);
        RleTraits<T>::write(out_, last_);
        break;
      case State::kRun:
        write_sleb(out_, static_cast<std::int64_t>(count_));
        RleTraits<T>::write(out_, last_);
        break;
      case State::kLiteral:
        literal_.push_back(last_);
        flush_literal();
        break;
    }
    wrote_ = true;
    state_ = State::kEmpty;
  }

  State state_ = State::kEmpty;
  T last_{};
  std::uint64_t count_ = 0;
  std::vector<T> literal_;
  std::vector<std::uint8_t> out_;
  bool wrote_ = false;
};

class DeltaDecoder {
 public:
  DeltaDecoder() = default;
  explicit DeltaDecoder(std::span<const std::uint8_t> data) : rle_(data) {}
  bool done() const { return rle_.done(); }
  tavrel::Expected<std::optional<std::int64_t>, CrdtError> next() {
    auto d = rle_.next();
    if (!d) return tavrel::make_unexpected(d.error());
    if (!*d) return std::optional<std::int64_t>{};
    // Wrapping addition: a forged delta may overflow, and the value is then
    // refused by whoever checks its range.
    absolute_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(absolute_) +
                                          static_cast<std::uint64_t>(**d));
    return std::optional<std::int64_t>(absolute_);
  }

 private:
  RleDecoder<std::int64_t> rle_;
  std::int64_t absolute_ = 0;
};

class DeltaEncoder {
 public:
  void append(std::optional<std::int64_t> v) {
    if (!v) {
      rle_.append_null();
      return;
    }
    rle_.append_value(static_cast<std::int64_t>(static_cast<std::uint64_t>(*v) -
                                                static_cast<std::uint64_t>(absolute_)));
    absolute_ = *v;
  }
  void append_value(std::int64_t v) {
    rle_.append_value(static_cast<std::int64_t>(static_cast<std::uint64_t>(v) -
                                                static_cast<std::uint64_t>(absolute_)));
    absolute_ = v;
  }
  void append_nulls(std::uint64_t n) { rle_.append_nulls(n); }
  std::vector<std::uint8_t> finish() {
    absolute_ = 0;
    return rle_.finish();
  }
  std::size_t finish_to(std::vector<std::uint8_t>& dst) {
    absolute_ = 0;
    return rle_.finish_to(dst);
  }

 private:
  RleEncoder<std::int64_t> rle_;
  std::int64_t absolute_ = 0;
};

class BooleanDecoder {
 public:
  BooleanDecoder() = default;
  explicit BooleanDecoder(std::span<const std::uint8_t> data) : reader_(data) {}
  bool done() const { return count_ == 0 && reader_.done(); }
  // Past the end, rows read as false.
  tavrel::Expected<bool, CrdtError> next() {
    while (count_ == 0) {
      if (reader_.done()) return false;
      auto n = reader_.uleb();
      if (!n) return tavrel::make_unexpected(n.error());
      value_ = first_ ? false : !value_;
      if (*n == 0 && !first_) return tavrel::make_unexpected(CrdtError::kBadColumnData);
      first_ = false;
      count_ = *n;
    }
    --count_;
    return value_;
  }

 private:
  ByteReader reader_;
  std::uint64_t count_ = 0;
  bool value_ = false;
  bool first_ = true;
};

class BooleanEncoder {
 public:
  void append(bool v) { append_run(v, 1); }
  // `n` rows of `v`.
  void append_run(bool v, std::uint64_t n) {
    if (n == 0) return;
    if (v == value_) {
      count_ += n;
    } else {
      write_uleb(out_, count_);
      value_ = v;
      count_ = n;
    }
    any_ = true;
  }
  std::vector<std::uint8_t> finish() {
    end_column();
    std::vector<std::uint8_t> out;
    out.swap(out_);
    return out;
  }
  std::size_t finish_to(std::vector<std::uint8_t>& dst) {
    end_column();
    dst.insert(dst.end(), out_.begin(), out_.end());
    const std::size_t n = out_.size();
    out_.clear();
    return n;
  }

 private:
  void end_column() {
    if (any_ && count_ > 0) write_uleb(out_, count_);
    value_ = false;
    count_ = 0;
    any_ = false;
  }
  std::vector<std::uint8_t> out_;
  bool value_ = false;
  std::uint64_t count_ = 0;
  bool any_ = false;
};

}  // namespace crdt
