/*
 * Measures plain SQLite on the same planned history, as a lower bound to set beside the core's
 * figures. It writes one row per surviving procedure into a fresh table, takes the file size, then
 * repeats the timed questions on a new connection each time and keeps the medians.
 */
#include "long_history/floor.h"

#include <sqlite3.h>

#include <vector>

#include "bare_sqlite_table.h"
#include "long_history/plan.h"

namespace tavrel::core::long_history {

std::map<std::string, double> floor_measures(const Options& o, const fs::path& scratch) {
  const History history = plan_history(o);
  const fs::path file = scratch / "floor.sqlite";
  {
    bench::BareTable table(
        file,
        "CREATE TABLE p(id TEXT PRIMARY KEY, surgery_date INTEGER, last_name TEXT, first_name "
        "TEXT, pathology INTEGER, surgery INTEGER, acts TEXT, notes TEXT, follow_up TEXT, "
        "adverse TEXT, over_fee INTEGER, duration INTEGER, paid INTEGER, payments TEXT) WITHOUT "
        "ROWID",
        "INSERT INTO p VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const Plan& p : history.plans) {
      // A procedure deleted and never restored gets no row; one that was restored does.
      if (p.delete_ms != 0 && p.restore_ms == 0) continue;
      table.insert_one([&p](sqlite3_stmt* s) {
        std::string acts, payments;
        // The acts become one text, such as "ZZZZ4;ZZZZ12;", instead of rows in a second table.
        for (const Ref& a : p.acts) acts += "ZZZZ" + std::to_string(a.index) + ";";
        std::int64_t paid = 0;
        for (const Payment& pay : p.payments) {
          payments += std::to_string(pay.amount) + " " + pay.reference + ";";
          paid += pay.amount;
        }
        // SQLITE_TRANSIENT makes SQLite copy the text, which `acts` and `payments` need because
        // they end with this lambda.
        sqlite3_bind_text(s, 1, p.id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, p.surgery_ms / kDayMs);
        sqlite3_bind_text(s, 3, p.last_name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, p.first_name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 5, p.pathologies[0].index);
        sqlite3_bind_int(s, 6, p.surgeries[0].index);
        sqlite3_bind_text(s, 7, acts.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 8, p.notes.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 9, p.follow_up.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 10, p.adverse.c_str(), -1, SQLITE_TRANSIENT);
        // A missing fee is stored as -1, which keeps it apart from a fee of zero.
        sqlite3_bind_int64(s, 11, p.over_fee.value_or(-1));
        sqlite3_bind_int(s, 12, static_cast<int>(p.duration));
        sqlite3_bind_int64(s, 13, paid);
        sqlite3_bind_text(s, 14, payments.c_str(), -1, SQLITE_TRANSIENT);
      });
    }
  }
  std::map<std::string, double> m;
  // The write-ahead log is added when there is one, since it can hold pages not yet in the main
  // file.
  m["db_size"] = static_cast<double>(
      fs::file_size(file) +
      (fs::exists(file.string() + "-wal") ? fs::file_size(file.string() + "-wal") : 0));
  std::vector<double> open, first, query;
  for (int r = 0; r < o.reps; ++r) {
    sqlite3* db = nullptr;
    auto t = Steady::now();
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite opens a file lazily, so the count makes the timed opening really read the table.
    sqlite3_exec(db, "SELECT count(*) FROM p", nullptr, nullptr, nullptr);
    open.push_back(ms_since(t));
    auto rows = [db](const char* sql) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      std::size_t bytes = 0;
      while (sqlite3_step(st) == SQLITE_ROW) {
        // Asking for each column's size makes the loop visit every value of the row, not just step
        // past it.
        for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += sqlite3_column_bytes(st, c);
      }
      sqlite3_finalize(st);
      return bytes;
    };
    // Stands for the first page: the whole list by date, then three grouped counts.
    t = Steady::now();
    rows("SELECT * FROM p ORDER BY surgery_date DESC");
    rows("SELECT pathology, count(*) FROM p GROUP BY pathology");
    rows("SELECT surgery, count(*) FROM p GROUP BY surgery");
    rows("SELECT paid > 0, count(*) FROM p GROUP BY paid > 0");
    first.push_back(ms_since(t));
    t = Steady::now();
    rows("SELECT * FROM p WHERE surgery = 0 AND paid > 0 ORDER BY last_name, first_name");
    query.push_back(ms_since(t));
    sqlite3_close(db);
  }
  m["unlock"] = median(open);
  m["first_page"] = median(first);
  m["two_filters"] = median(query);
  return m;
}

}  // namespace tavrel::core::long_history
