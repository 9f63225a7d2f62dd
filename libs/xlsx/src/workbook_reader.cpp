/*
 * Reads a workbook package and hands out the cells of its sheets. open() finds the workbook part
 * through the package's relationships, collects the sheet names and ids, turns the ids into part
 * names, and loads number styles and shared texts into State. read_sheet_until() then streams one
 * sheet part through XML callbacks and resolves each cell against those tables before passing it
 * to the visitor; read_sheet() is the same walk with a visitor that never stops it. The callbacks
 * return nothing, so they report a problem by setting the failure field of their handlers.
 */
#include "xlsx/workbook_reader.h"

#include <charconv>
#include <map>
#include <optional>

#include "package_parts.h"
#include "xlsx/cell_text.h"
#include "xlsx/sheet_limits.h"
#include "xlsx/workbook_limits.h"
#include "xml_part_reader.h"
#include "zip_reading.h"

namespace xlsx {
namespace {

using tavrel::Expected;
using tavrel::make_unexpected;

// What a cell's number format makes of its value: a plain number, a date serial or a duration
// serial.
enum class NumberStyle : std::uint8_t { kPlain, kDate, kDuration };

// One relationship of a part: the part it names and its type URI.
struct Relationship {
  // Already resolved to a part name by relationships(), so it can be handed to parse_part() as it
  // stands.
  std::string target;
  // Empty when the file gives no Type; leads_to() can then match by the target alone.
  std::string type;
};

// Whether `relationship` leads to the part of `kind` ("styles",
// "sharedStrings"): by its type, or by the usual part name, which some
// programs rely on with a type of their own.
bool leads_to(const Relationship& relationship, std::string_view kind) {
  // The slash in front makes the whole last segment count: a type ending in "/styles" matches, one
  // ending in "/tableStyles" does not.
  return relationship.type.ends_with("/" + std::string(kind)) ||
         relationship.target.ends_with(std::string(kind) + ".xml");
}

// Built-in number formats that show dates or times; 46 is elapsed time.
NumberStyle builtin_style(unsigned id) {
  // Id 46 lies between 45 and 47 and has to stay out of this test, or elapsed times would be
  // reported as date serials.
  if ((id >= 14 && id <= 22) || id == 45 || id == 47 || (id >= 27 && id <= 36) ||
      (id >= 50 && id <= 58)) {
    return NumberStyle::kDate;
  }
  return id == 46 ? NumberStyle::kDuration : NumberStyle::kPlain;
}

// A custom format shows a date when a date or time letter remains once
// quoted texts, escaped characters and bracketed sections are dropped; it
// shows elapsed time when it has a bracketed [h], [m] or [s].
NumberStyle custom_style(std::string_view code) {
  // Remembered rather than returned at once, because a bracketed section further on can still
  // decide otherwise: "d [h]:mm" is a duration although its d comes first.
  bool date = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const auto close = code.find('"', i + 1);
      // An unclosed quote swallows the rest of the code; date letters seen before it still count.
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      // The character after one of these is not a format letter: in "0_h" the h is stepped over
      // and the format stays plain. At the end of the code this moves i past the end, which only
      // ends the loop.
      ++i;
    } else if (c == '[') {
      const auto close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      // Repeated letters count too, so "[hh]" is a duration like "[h]". An empty section and ones
      // such as "[Red]" are skipped.
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
        return NumberStyle::kDuration;
      }
      i = close;
    } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
      // The letter m may mean months or minutes; both lead to a date serial, so they need not be
      // told apart.
      date = true;
    }
  }
  return date ? NumberStyle::kDate : NumberStyle::kPlain;
}

// The number has to fill the whole text: "", "+5", " 5", "5a" and a value too large for unsigned
// all give none, as does a missing attribute, which arrives as null.
std::optional<unsigned> parse_unsigned(const char* text) {
  if (text == nullptr) return std::nullopt;
  const std::string_view t(text);
  unsigned value = 0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
  if (result.ec != std::errc{} || result.ptr != t.data() + t.size()) return std::nullopt;
  return value;
}

// "B3" to row 2, column 1.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_reference(std::string_view ref) {
  // Letters are digits from 1 to 26, without a zero: "AB" is 1 * 26 + 2 = 28, returned as the
  // zero-based column 27.
  std::uint64_t column = 0;
  std::size_t i = 0;
  // Stops after three letters; a fourth is left for from_chars, which refuses it. Lower-case
  // letters and "$" are not taken either, so "b3" and "$B$3" give none.
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) {
    column = column * 26 + static_cast<std::uint64_t>(ref[i] - 'A' + 1);
    ++i;
  }
  if (i == 0 || column > kMaxColumns) return std::nullopt;
  std::uint64_t row = 0;
  const auto result = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  // The end test refuses leftovers as in "B3x", and row 0 has to go before the subtraction below,
  // where it would wrap round.
  if (result.ec != std::errc{} || result.ptr != ref.data() + ref.size() || row == 0 ||
      row > kMaxRows) {
    return std::nullopt;
  }
  return std::pair{static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(column - 1)};
}

// A relationship target, relative to the folder of `source`, as a part name.
std::string resolve_target(std::string_view source, std::string_view target) {
  // A target with a leading slash counts from the package root, and part names carry no such
  // slash: "/xl/styles.xml" becomes "xl/styles.xml".
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  // For a source without a slash, rfind gives npos, and npos + 1 wraps to 0, which leaves the
  // folder empty: the package root.
  std::string folder(source.substr(0, source.rfind('/') + 1));
  while (target.substr(0, 3) == "../") {
    target.remove_prefix(3);
    // Drops one folder level in two steps: "xl/worksheets/" loses its last slash here and is then
    // cut back to "xl/". At the root there is nothing left to drop, so a further "../" changes
    // nothing.
    if (!folder.empty()) folder.pop_back();
    folder.erase(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/') + 1);
  }
  return folder + std::string(target);
}

// The place the packaging standard gives to a part's relationships: "xl/workbook.xml" has them in
// "xl/_rels/workbook.xml.rels".
std::string rels_part_of(std::string_view part) {
  const auto slash = part.rfind('/');
  const std::string folder(slash == std::string_view::npos ? "" : part.substr(0, slash + 1));
  const std::string file(slash == std::string_view::npos ? part : part.substr(slash + 1));
  return folder + "_rels/" + file + ".rels";
}

}  // namespace

std::string_view read_failure_message(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::kNotAWorkbook:
      return "the file is not a workbook";
    case ReadFailure::kPartMissing:
      return "a part of the workbook is missing";
    case ReadFailure::kPartUnreadable:
      return "a part of the workbook cannot be read";
    case ReadFailure::kXmlDamaged:
      return "a part of the workbook is not well-formed";
    case ReadFailure::kTooLarge:
      return "the workbook holds too much";
    case ReadFailure::kCellReferenceInvalid:
      return "a cell reference is invalid";
    case ReadFailure::kSheetUnknown:
      return "the workbook has no such sheet";
    case ReadFailure::kTooManyTexts:
      return "too many texts";
  }
  // Reached only by a value that is none of the enumerators above.
  return "the file is not a workbook";
}

// The tables that open() fills and the sheet reads look things up in.
struct WorkbookReader::State {
  explicit State(std::span<const std::uint8_t> file) : archive(file) {}
  detail::MemoryArchive archive;
  // Parallel to sheet_parts: entry i of both belongs to the same sheet, and i is the index
  // read_sheet() takes.
  std::vector<std::string> names;
  std::vector<std::string> sheet_parts;
  // Only reported to the caller; the date serials passed to a visitor are not shifted by it.
  bool date1904 = false;
  std::vector<NumberStyle> styles;  // by cell format index
  std::vector<std::string> shared;

  // Relationship ids to their targets, from the relationships of `part`.
  Expected<std::map<std::string, Relationship>, ReadFailure> relationships(
      const std::string& part, detail::InflateAllowance& allowance) const {
    std::map<std::string, Relationship> targets;
    detail::XmlHandlers handlers;
    handlers.start = [&](std::string_view name, const XML_Char** attributes) {
      if (name != "Relationship") return;
      const char* id = detail::attribute(attributes, "Id");
      const char* target = detail::attribute(attributes, "Target");
      const char* type = detail::attribute(attributes, "Type");
      // Incomplete entries are skipped; a sheet that needs one of them makes open() fail with
      // kPartMissing.
      if (id != nullptr && target != nullptr) {
        targets[id] = Relationship{resolve_target(part, target), type != nullptr ? type : ""};
      }
    };
    TAVREL_TRY(detail::parse_part(archive.get(), rels_part_of(part), allowance, handlers));
    return targets;
  }

  // Works in one pass: custom formats are gathered by id, then each cell format is looked up among
  // them. This relies on the number formats standing before the cell formats, the order the
  // SpreadsheetML schema sets.
  Expected<void, ReadFailure> read_styles(const std::string& part,
                                          detail::InflateAllowance& allowance) {
    std::map<unsigned, NumberStyle> custom;
    // Style formats use xf elements as well; counting those would shift the indexes that cells
    // refer to.
    bool in_cell_formats = false;
    detail::XmlHandlers handlers;
    handlers.start = [&](std::string_view name, const XML_Char** attributes) {
      if (name == "numFmt") {
        const auto id = parse_unsigned(detail::attribute(attributes, "numFmtId"));
        const char* code = detail::attribute(attributes, "formatCode");
        if (id && code != nullptr) custom[*id] = custom_style(code);
      } else if (name == "cellXfs") {
        in_cell_formats = true;
      } else if (name == "xf" && in_cell_formats) {
        // A missing or unreadable id counts as 0. An entry is pushed in any case, so that the
        // later ones keep their index.
        const unsigned id = parse_unsigned(detail::attribute(attributes, "numFmtId")).value_or(0);
        const auto found = custom.find(id);
        // The file's own definition wins over the built-in meaning of the same id.
        styles.push_back(found != custom.end() ? found->second : builtin_style(id));
      }
    };
    handlers.end = [&](std::string_view name) {
      if (name == "cellXfs") in_cell_formats = false;
    };
    return detail::parse_part(archive.get(), part, allowance, handlers);
  }

  // Gathers the text of each item. A rich text is spread over several runs, which are joined in
  // order; phonetic hints are left out.
  Expected<void, ReadFailure> read_shared_texts(const std::string& part,
                                                detail::InflateAllowance& allowance) {
    std::string text;
    bool in_item = false, in_text = false, in_phonetic = false;
    detail::XmlHandlers handlers;
    handlers.start = [&](std::string_view name, const XML_Char**) {
      if (name == "si") {
        in_item = true;
        text.clear();
      } else if (name == "rPh") {
        in_phonetic = true;
      } else if (name == "t" && in_item && !in_phonetic) {
        in_text = true;
      }
    };
    handlers.end = [&](std::string_view name) {
      if (name == "t") {
        in_text = false;
      } else if (name == "rPh") {
        in_phonetic = false;
      } else if (name == "si") {
        in_item = false;
        // The limits check bounds only the count the part announces; a part
        // holding millions of texts without saying so is stopped here.
        if (shared.size() >= kMaxSharedTexts) {
          handlers.failure = ReadFailure::kTooManyTexts;
          return;
        }
        // Decoded only once the item is complete, since the parser may deliver an escape such as
        // _x000D_ in two chunks. An item without text still adds an empty entry, because cells
        // refer to texts by position.
        shared.push_back(decode_cell_escapes(text));
      }
    };
    handlers.text = [&](std::string_view chunk) {
      if (in_text) text += chunk;
    };
    return detail::parse_part(archive.get(), part, allowance, handlers);
  }
};

WorkbookReader::WorkbookReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where State is complete, as unique_ptr needs the full type to delete it. A
// moved-from reader may only be assigned to or destroyed: the other methods dereference state_.
WorkbookReader::WorkbookReader(WorkbookReader&&) noexcept = default;
WorkbookReader& WorkbookReader::operator=(WorkbookReader&&) noexcept = default;
WorkbookReader::~WorkbookReader() = default;

const std::vector<std::string>& WorkbookReader::sheet_names() const { return state_->names; }
bool WorkbookReader::uses_1904_dates() const { return state_->date1904; }

Expected<WorkbookReader, ReadFailure> WorkbookReader::open(std::span<const std::uint8_t> file) {
  auto state = std::make_unique<State>(file);
  if (!state->archive.valid()) return make_unexpected(ReadFailure::kNotAWorkbook);
  zip_t* archive = state->archive.get();
  // Shared by all parts parsed while opening; each later sheet read starts with a fresh one.
  detail::InflateAllowance allowance{kMaxInflatedBytes};

  // The workbook part, named by the package's relationships.
  std::string workbook(detail::kWorkbookPart);
  if (detail::has_part(archive, std::string(detail::kRootRelsPart))) {
    std::string found;
    detail::XmlHandlers handlers;
    handlers.start = [&](std::string_view name, const XML_Char** attributes) {
      const char* type = detail::attribute(attributes, "Type");
      const char* target = detail::attribute(attributes, "Target");
      // The first match wins. Comparing only the end of the type accepts both the transitional and
      // the strict namespace of the standard.
      if (name == "Relationship" && type != nullptr && target != nullptr && found.empty() &&
          std::string_view(type).ends_with("/officeDocument")) {
        found = resolve_target("", target);
      }
    };
    TAVREL_TRY(
        detail::parse_part(archive, std::string(detail::kRootRelsPart), allowance, handlers));
    if (!found.empty()) workbook = found;
  }
  // An archive without this part is some other ZIP file, hence not kPartMissing.
  if (!detail::has_part(archive, workbook)) return make_unexpected(ReadFailure::kNotAWorkbook);

  std::vector<std::string> sheet_ids;
  detail::XmlHandlers handlers;
  handlers.start = [&](std::string_view name, const XML_Char** attributes) {
    if (name == "sheet") {
      const char* sheet_name = detail::attribute(attributes, "name");
      // The relationship id, written with a namespace prefix in the file (usually r:id); sheetId
      // is a different attribute and plays no part here.
      const char* id = detail::attribute(attributes, "id");
      if (sheet_name == nullptr || id == nullptr) {
        handlers.failure = ReadFailure::kXmlDamaged;
        return;
      }
      state->names.emplace_back(sheet_name);
      sheet_ids.emplace_back(id);
    } else if (name == "workbookPr") {
      const char* date1904 = detail::attribute(attributes, "date1904");
      state->date1904 = date1904 != nullptr &&
                        (std::string_view(date1904) == "1" || std::string_view(date1904) == "true");
    }
  };
  TAVREL_TRY(detail::parse_part(archive, workbook, allowance, handlers));

  auto targets = state->relationships(workbook, allowance);
  if (!targets) return make_unexpected(targets.error());
  // Follows the sheet order rather than the map's, so that sheet_parts lines up with names.
  for (const std::string& id : sheet_ids) {
    const auto found = targets->find(id);
    if (found == targets->end()) return make_unexpected(ReadFailure::kPartMissing);
    state->sheet_parts.push_back(found->second.target);
  }
  // One styles part and one shared-texts part at most: a second of either
  // would only let a file spend the allowance twice.
  bool styles_read = false;
  bool texts_read = false;
  // The map is sorted by id as text, "rId10" before "rId2", and that order decides which of two
  // styles parts is read.
  for (const auto& [id, relationship] : *targets) {
    if (!styles_read && leads_to(relationship, "styles")) {
      TAVREL_TRY(state->read_styles(relationship.target, allowance));
      styles_read = true;
    } else if (!texts_read && leads_to(relationship, "sharedStrings")) {
      TAVREL_TRY(state->read_shared_texts(relationship.target, allowance));
      texts_read = true;
    }
  }
  return WorkbookReader(std::move(state));
}

Expected<void, ReadFailure> WorkbookReader::read_sheet(
    std::size_t index, const std::function<void(const SheetCell&)>& visit) const {
  return read_sheet_until(index, [&visit](const SheetCell& cell) {
    visit(cell);
    return true;
  });
}

// Start tags fix a cell's position, type and style, character data collects in `value`, and the
// cell's end tag converts it and calls `visit`. The same SheetCell is reused throughout, so a
// visitor must copy what it wants to keep. A failure does not take back cells already visited.
Expected<void, ReadFailure> WorkbookReader::read_sheet_until(
    std::size_t index, const std::function<bool(const SheetCell&)>& visit) const {
  if (index >= state_->sheet_parts.size()) return make_unexpected(ReadFailure::kSheetUnknown);
  detail::InflateAllowance allowance{kMaxInflatedBytes};
  // A row or cell without reference comes right after the one before it.
  std::uint32_t row = 0;
  // Keeps a first row without a number at row 0; only later ones move on by one.
  bool row_started = false;
  // Empty at the start of a row, which puts a first cell without reference into column 0.
  std::optional<std::uint32_t> last_column;
  SheetCell cell;
  std::string type;
  std::string value;
  NumberStyle style = NumberStyle::kPlain;
  bool in_value = false, in_inline = false, in_text = false, in_phonetic = false;
  detail::XmlHandlers handlers;

  handlers.start = [&](std::string_view name, const XML_Char** attributes) {
    if (name == "row") {
      const auto number = parse_unsigned(detail::attribute(attributes, "r"));
      if (number) {
        if (*number == 0 || *number > kMaxRows) {
          handlers.failure = ReadFailure::kCellReferenceInvalid;
          return;
        }
        row = *number - 1;
      } else if (row_started) {
        if (row + 1 >= kMaxRows) {
          handlers.failure = ReadFailure::kCellReferenceInvalid;
          return;
        }
        ++row;
      }
      row_started = true;
      last_column.reset();
    } else if (name == "c") {
      const char* ref = detail::attribute(attributes, "r");
      if (ref != nullptr) {
        const auto position = parse_reference(ref);
        if (!position) {
          handlers.failure = ReadFailure::kCellReferenceInvalid;
          return;
        }
        cell.row = position->first;
        cell.column = position->second;
      } else {
        if (last_column && *last_column + 1 >= kMaxColumns) {
          handlers.failure = ReadFailure::kCellReferenceInvalid;
          return;
        }
        cell.row = row;
        cell.column = last_column ? *last_column + 1 : 0;
      }
      // A cell's own reference also moves the running row, so a following row without a number
      // continues from there.
      row = cell.row;
      last_column = cell.column;
      const char* t = detail::attribute(attributes, "t");
      type = t != nullptr ? t : "n";
      const unsigned s = parse_unsigned(detail::attribute(attributes, "s")).value_or(0);
      // A format index beyond the table is read as plain instead of failing the sheet.
      style = s < state_->styles.size() ? state_->styles[s] : NumberStyle::kPlain;
      value.clear();
    } else if (name == "v") {
      in_value = true;
    } else if (name == "is") {
      in_inline = true;
    } else if (name == "rPh") {
      in_phonetic = true;
    } else if (name == "t" && in_inline && !in_phonetic) {
      in_text = true;
    }
  };
  handlers.text = [&](std::string_view chunk) {
    // Formulas set neither flag, so a formula cell yields only its stored result.
    if (in_value || in_text) value += chunk;
  };
  handlers.end = [&](std::string_view name) {
    if (name == "v") {
      in_value = false;
    } else if (name == "t") {
      in_text = false;
    } else if (name == "rPh") {
      in_phonetic = false;
    } else if (name == "is") {
      in_inline = false;
    } else if (name == "c") {
      CellValue& v = cell.value;
      // Clears the previous cell's kind and text, which would otherwise show through in the reused
      // object.
      v = CellValue{};
      if (type == "s") {
        const auto shared = parse_unsigned(value.c_str());
        if (!shared || *shared >= state_->shared.size()) {
          // A shared-text cell without an index is passed over like an empty one; any other index
          // that leads nowhere means damage.
          if (!value.empty()) handlers.failure = ReadFailure::kXmlDamaged;
          return;
        }
        v.kind = CellValue::Kind::kText;
        v.text = state_->shared[*shared];
      } else if (type == "inlineStr" || type == "str") {
        v.kind = CellValue::Kind::kText;
        v.text = decode_cell_escapes(value);
      } else if (value.empty()) {
        // A cell that carries only formatting is not visited. The text types are handled before
        // this test because an empty text is a value.
        return;
      } else if (type == "b") {
        v.kind = CellValue::Kind::kBoolean;
        v.number = value == "1" || value == "true" ? 1 : 0;
      } else if (type == "e") {
        v.kind = CellValue::Kind::kError;
        v.text = value;
      } else if (type == "d") {
        v.kind = CellValue::Kind::kIsoDateTime;
        v.text = value;
      } else {
        const auto result = std::from_chars(value.data(), value.data() + value.size(), v.number);
        if (result.ec != std::errc{} || result.ptr != value.data() + value.size()) {
          handlers.failure = ReadFailure::kXmlDamaged;
          return;
        }
        // Only the kind depends on the style; the number is passed on unchanged.
        v.kind = style == NumberStyle::kDate       ? CellValue::Kind::kDateSerial
                 : style == NumberStyle::kDuration ? CellValue::Kind::kDurationSerial
                                                   : CellValue::Kind::kNumber;
      }
      if (!visit(cell)) handlers.done = true;
    }
  };
  return detail::parse_part(state_->archive.get(), state_->sheet_parts[index], allowance, handlers);
}

}  // namespace xlsx
