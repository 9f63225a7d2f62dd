# End-to-end check of the backup import through core-data-probe: the fixture
# logbook comes back whole from its backup workbook and its encrypted file,
# also in a new vault in another directory, and a second import adds
# nothing. Workbooks written by openpyxl, an independent writer, cover the
# cell forms of other programs: real date cells, the 1904 date system,
# reordered and extra columns, a header lower down, decimal commas, texts
# for numbers, and long texts whose pieces come out of order.
# Usage: python3 backup_import_check.py PROBE
import datetime
import json
import os
import subprocess
import sys
import tempfile
import unittest

import openpyxl

PROBE = sys.argv[1]
PASSWORD = "mot de passe sûr"
ID = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"


def probe(*args, expect=0):
    proc = subprocess.run([PROBE, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != expect:
        raise AssertionError(f"{args[0]} exited {proc.returncode}: {proc.stdout!r} {proc.stderr!r}")
    return proc.stdout.decode()


def fresh_logbook(tmp, name):
    """A vault whose logbook holds nothing, its seeded values erased too."""
    path = os.path.join(tmp, name)
    os.mkdir(path)
    probe("fill", path)
    probe("erase", path)
    return path


def settings_rows(extra=()):
    return [["key", "value"], ["format", "orvane_backup"], ["version", 1], *extra]


class RoundTrip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.source = os.path.join(cls.tmp, "source")
        os.mkdir(cls.source)
        probe("fill", cls.source)
        cls.dump = probe("dump", cls.source)
        cls.workbook = os.path.join(cls.tmp, "backup.xlsx")
        cls.sealed = os.path.join(cls.tmp, "backup.orvane")
        probe("backup", cls.source, cls.workbook)
        probe("encrypted", cls.source, PASSWORD, cls.sealed)

    def test_erase_then_import_gives_the_first_dump_again(self):
        for name, args in (("workbook", [self.workbook]), ("encrypted", [self.sealed, PASSWORD])):
            with self.subTest(name):
                probe("erase", self.source)
                self.assertNotEqual(probe("dump", self.source), self.dump)
                report = json.loads(probe("import", self.source, *args))
                self.assertTrue(report["billing_profile_imported"])
                self.assertEqual(probe("dump", self.source), self.dump)
                again = json.loads(probe("import", self.source, *args))
                self.assertEqual(again, {
                    "procedures_added": 0, "procedures_skipped": report["procedures_added"],
                    "templates_added": 0, "catalog_items_added": 0,
                    "billing_profile_imported": False})
                self.assertEqual(probe("dump", self.source), self.dump)

    def test_a_new_vault_elsewhere_gets_the_same_logbook(self):
        target = fresh_logbook(self.tmp, "elsewhere")
        probe("import", target, self.sealed, PASSWORD)
        self.assertEqual(probe("dump", target), self.dump)

    def test_refusals_leave_the_logbook_as_it_was(self):
        target = fresh_logbook(self.tmp, "refusals")
        probe("import", target, self.workbook)
        before = probe("dump", target)
        cut = os.path.join(self.tmp, "cut.orvane")
        with open(self.sealed, "rb") as f, open(cut, "wb") as out:
            out.write(f.read()[:-1])
        for args, code, detail in (
                ([self.sealed, "autre"], 34, None),
                ([self.sealed], 12, None),
                ([cut, PASSWORD], 34, None)):
            out = json.loads(probe("import", target, *args, expect=3))
            self.assertEqual(out, {"code": code, "detail": detail})
        self.assertEqual(probe("dump", target), before)


class OtherWriters(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.target = fresh_logbook(self.tmp, "target")

    def save(self, book, name="book.xlsx"):
        path = os.path.join(self.tmp, name)
        book.save(path)
        return path

    def book(self, settings=(), date1904=False):
        book = openpyxl.Workbook()
        if date1904:
            book.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
        sheet = book.active
        sheet.title = "backup"
        for row in settings_rows(settings):
            sheet.append(row)
        return book

    def imported(self, book):
        return json.loads(probe("import", self.target, self.save(book)))

    def refusal(self, book):
        return json.loads(probe("import", self.target, self.save(book), expect=3))

    def dump(self):
        return json.loads(probe("dump", self.target))

    def test_dates_columns_and_numbers_as_other_programs_write_them(self):
        for date1904 in (False, True):
            with self.subTest(date1904=date1904):
                self.target = fresh_logbook(self.tmp, f"dates{int(date1904)}")
                book = self.book([["payment_delay_days", "30"]], date1904=date1904)
                procedures = book.create_sheet("procedures")
                # Two empty rows, then reordered columns with an extra one.
                procedures.append([])
                procedures.append([])
                procedures.append(["notes", "extra", "surgery_date", "id", "patient_first_name",
                                   "patient_last_name", "patient_birth_date", "pathologies",
                                   "laterality", "surgery_types", "laboratory", "over_fee",
                                   "dismissed_suggestions", "post_op_outcome",
                                   "follow_up_notes", "satisfaction", "created_at",
                                   "updated_at"])
                procedures.append(["début ", "ignored", datetime.date(2023, 3, 15), ID, "Zoé",
                                   "Dupont", datetime.date(1950, 1, 2), "Gonarthrose",
                                   "left", None, None, "12,5", None, None, None, None,
                                   "2025-03-14T10:26:53.589+01:00", None])
                parts = book.create_sheet("text_parts")
                parts.append(["owner_id", "field", "part", "text"])
                parts.append([ID, "notes", 2, "[2]"])
                parts.append([ID, "notes", "1", "[1a]"])
                parts.append([ID, "notes", 1.0, "[1b]"])
                report = self.imported(book)
                self.assertEqual(report["procedures_added"], 1)
                self.assertEqual(report["catalog_items_added"], 1)
                dump = self.dump()
                self.assertEqual(dump["payment_delay_days"], 30)
                (entry,) = dump["procedures"]
                self.assertEqual(entry["surgery_date"], "2023-03-15")
                self.assertEqual(entry["birth_date"], "1950-01-02")
                self.assertEqual(entry["over_fee"], 1250)
                self.assertEqual(entry["notes"], "début [1a][1b][2]")
                self.assertEqual(entry["created_at"], "2025-03-14T09:26:53.589Z")
                self.assertEqual(entry["updated_at"], entry["created_at"])
                (pathology,) = [i for i in dump["catalog"] if i["kind"] == "pathology"]
                self.assertEqual(entry["pathologies"], [pathology["id"]])

    def test_a_serial_date_cell_reads_as_its_date(self):
        book = self.book()
        payments_owner = book.create_sheet("procedures")
        payments_owner.append(["id", "surgery_date", "patient_last_name", "patient_first_name",
                               "patient_birth_date", "pathologies", "laterality",
                               "surgery_types", "laboratory", "over_fee",
                               "dismissed_suggestions", "notes", "post_op_outcome",
                               "follow_up_notes", "satisfaction", "created_at", "updated_at"])
        payments_owner.append([ID, 45000])
        payments_owner["B2"].number_format = "yyyy-mm-dd"
        self.imported(book)
        self.assertEqual(self.dump()["procedures"][0]["surgery_date"], "2023-03-15")

    def test_refusals_name_their_place(self):
        def procedures_book(header_row, surgery_date):
            book = self.book()
            sheet = book.create_sheet("procedures")
            for _ in range(header_row - 1):
                sheet.append([])
            sheet.append(["id", "surgery_date", "patient_last_name", "patient_first_name",
                          "patient_birth_date", "pathologies", "laterality", "surgery_types",
                          "laboratory", "over_fee", "dismissed_suggestions", "notes",
                          "post_op_outcome", "follow_up_notes", "satisfaction", "created_at",
                          "updated_at"])
            sheet.append([ID, surgery_date])
            return book

        cases = [
            ("header in row 3, no surgery date", procedures_book(3, None),
             "procedures row 4: surgery_date"),
            ("a number without date format", procedures_book(1, 45000),
             "procedures row 2: surgery_date"),
            ("version 1.5", self.book_with_version(1.5), "backup row 3: value"),
            ("version 2", self.book_with_version(2), None),
            ("payment delay 366", self.book([["payment_delay_days", 366]]), "payment delay"),
        ]
        before = self.dump()
        for name, book, detail in cases:
            with self.subTest(name):
                out = self.refusal(book)
                self.assertEqual(out["detail"], detail)
                self.assertEqual(out["code"], 33 if name == "version 2" else 32)
        self.assertEqual(self.dump(), before)

    def book_with_version(self, version):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.title = "backup"
        for row in [["key", "value"], ["format", " orvane_backup "], ["version", version]]:
            sheet.append(row)
        return book

    def test_versions_written_as_texts_and_numbers(self):
        for version in ("+1 ", 1.0, "1"):
            with self.subTest(version=version):
                self.assertEqual(self.imported(self.book_with_version(version))["procedures_added"], 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
