# End-to-end check of the backup and export files that core-data-probe makes from its
# fixture logbook, read by independent code: openpyxl for the workbook, the
# node reader (@noble/hashes, @noble/ciphers) for the encrypted file. The
# probe runs with TMPDIR pointing at a file and from a working directory that
# no longer exists, so that nothing can be written beside the output.
# Usage: python3 backup_files_check.py PROBE NODE NODE_MODULES ENCRYPTED_MJS
import csv
import datetime
import json
import os
import subprocess
import sys
import tempfile
import unittest

import openpyxl
from openpyxl.utils.escape import unescape

PROBE, NODE, NODE_MODULES, ENCRYPTED_MJS = sys.argv[1:5]

SHEETS = {
    "backup": ["key", "value"],
    "catalog": ["id", "kind", "label", "code", "archived", "acts", "color", "created_at"],
    "procedures": [
        "id", "surgery_date", "patient_last_name", "patient_first_name", "patient_birth_date",
        "patient_sex", "tags", "pathologies", "laterality", "surgery_types", "surgery_sides",
        "laboratory", "duration_minutes", "over_fee", "beneficiary", "emergency",
        "over_fee_reason", "estimate_given", "settled", "dismissed_suggestions", "notes",
        "adverse_event", "adverse_event_type", "adverse_event_severity",
        "adverse_event_description", "post_op_outcome", "follow_up_notes", "satisfaction",
        "dismissed_attention", "created_at", "updated_at"],
    "procedure_acts": ["procedure_id", "position", "code", "label", "activity", "phase",
                       "modifiers", "association", "side"],
    "procedure_payments": ["procedure_id", "payment_id", "date", "reference", "amount", "kind"],
    "templates": ["id", "name", "tags", "pathologies", "laterality", "surgery_types",
                  "surgery_sides", "laboratory", "over_fee", "created_at"],
    "template_acts": ["template_id", "position", "code", "label", "activity", "phase",
                      "modifiers", "association", "side"],
    "text_parts": ["owner_id", "field", "part", "text"],
}
KIND_ORDER = ["pathology", "surgery_type", "laboratory", "codification", "tag",
              "adverse_event_type"]


def run_probe(*args):
    """Runs the probe where nothing but the named outputs can be written."""
    blocker = os.path.join(tempfile.mkdtemp(), "tmp-is-a-file")
    open(blocker, "w").close()
    env = dict(os.environ, TMPDIR=blocker)
    # A working directory that is removed before the probe starts.
    gone = tempfile.mkdtemp()
    proc = subprocess.Popen([PROBE, *args], cwd=gone, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=lambda: os.rmdir(gone))
    out, err = proc.communicate()
    return proc.returncode, out.decode(), err.decode()


def minutes(value):
    """A duration cell as minutes, whether openpyxl reads it as days or as a
    time span."""
    if value is None:
        return 0
    if isinstance(value, datetime.timedelta):
        return round(value.total_seconds() / 60)
    if isinstance(value, datetime.time):
        return value.hour * 60 + value.minute
    return round(value * 1440)


def rows(sheet):
    return [[unescape(v) if isinstance(v, str) else v for v in row]
            for row in sheet.iter_rows(values_only=True)]


def records(sheet):
    table = rows(sheet)
    return [dict(zip(table[0], row)) for row in table[1:]]


class BackupFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.data = os.path.join(cls.dir, "data")
        os.mkdir(cls.data)
        code, out, err = run_probe("fill", cls.data)
        assert code == 0, (code, out, err)
        cls.deleted = json.loads(out)["deleted"]
        cls.workbook = os.path.join(cls.dir, "backup.xlsx")
        code, out, err = run_probe("backup", cls.data, cls.workbook)
        assert code == 0, (code, out, err)
        cls.book = openpyxl.load_workbook(cls.workbook)

    def test_sheets_headers_and_presentation(self):
        self.assertEqual(self.book.sheetnames, list(SHEETS))
        for name, columns in SHEETS.items():
            sheet = self.book[name]
            with self.subTest(sheet=name):
                self.assertEqual(rows(sheet)[0], columns)
                self.assertEqual(sheet.freeze_panes, "A2")
                self.assertEqual(bool(sheet.auto_filter.ref), name != "backup")
                for letter, dim in sheet.column_dimensions.items():
                    if dim.customWidth:
                        self.assertLessEqual(dim.width, 60, letter)

    def test_settings_rows(self):
        settings = rows(self.book["backup"])[1:]
        self.assertEqual([key for key, _ in settings],
                         ["format", "version", "created_at", "billing_profile",
                          "optam_engagement", "redevance", "payment_delay_days",
                          "favorite_chapters"])
        values = dict(settings)
        self.assertEqual(values["format"], "orvane_backup")
        self.assertEqual(values["version"], 1)
        self.assertRegex(values["created_at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
        self.assertEqual(values["billing_profile"], "surgery_obstetrics sector_2 optam")
        self.assertEqual(values["optam_engagement"], "2024-01-01:5000/3000")
        self.assertEqual(values["redevance"], "1500 2025-07-01:1800")
        self.assertEqual(values["payment_delay_days"], 30)
        self.assertEqual(values["favorite_chapters"], "3 12")

    def test_procedures_order_texts_and_amounts(self):
        procedures = records(self.book["procedures"])
        self.assertEqual(len(procedures), 29)
        keys = [(p["surgery_date"], p["created_at"]) for p in procedures]
        self.assertEqual(keys, sorted(keys))
        self.assertEqual(keys[0][0], keys[1][0])
        self.assertLess(keys[0][1], keys[1][1])
        self.assertIn(12.5, [p["over_fee"] for p in procedures])
        notes = {p["notes"] for p in procedures}
        self.assertIn("Ligne 1\nLigne 2\r\nLigne 3\rfin", notes)
        self.assertIn("=HYPERLINK(\"http://exemple.invalid\")", notes)
        self.assertIn("Lefèvre", {p["patient_last_name"] for p in procedures})
        self.assertIn("O\"Brien", {p["patient_last_name"] for p in procedures})
        event = [p for p in procedures if p["adverse_event"]]
        self.assertEqual(len(event), 1)
        self.assertEqual(event[0]["adverse_event_type"], "Patient")
        self.assertEqual(event[0]["adverse_event_severity"], "moderate")

    def test_long_note_continues_in_one_part(self):
        procedures = records(self.book["procedures"])
        long = [p for p in procedures if p["notes"] and p["notes"].startswith("xxx")]
        self.assertEqual(len(long), 1)
        self.assertEqual(len(long[0]["notes"]), 32767)
        parts = records(self.book["text_parts"])
        self.assertEqual(parts, [{"owner_id": long[0]["id"], "field": "notes", "part": 1,
                                  "text": "x" * 7233}])

    def test_deleted_procedure_is_nowhere(self):
        for name in SHEETS:
            for row in rows(self.book[name]):
                self.assertNotIn(self.deleted, row, name)

    def test_catalog_order_and_forms(self):
        catalog = records(self.book["catalog"])
        kinds = [KIND_ORDER.index(item["kind"]) for item in catalog]
        self.assertEqual(kinds, sorted(kinds))
        bare = [item for item in catalog if item["code"] == "NFFC004"]
        self.assertEqual(bare[0]["label"], None)
        scope = [item for item in catalog if item["label"] == "Arthroscopie du genou"][0]
        self.assertEqual(scope["acts"], "NFFC004\nNFMA006")
        self.assertEqual([item["color"] for item in catalog if item["label"] == "Urgent"], ["red"])
        self.assertEqual([item["archived"] for item in catalog if item["label"] == "Labo d’avant"],
                         [True])
        acts = records(self.book["procedure_acts"])
        self.assertIn("J", {a["modifiers"] for a in acts})
        self.assertEqual({a["association"] for a in acts}, {1, 2})
        self.assertEqual({a["side"] for a in acts}, {"left", None})

    def test_encrypted_backup_opens_with_independent_code(self):
        encrypted = os.path.join(self.dir, "backup.orvanes")
        password = "Mot de passe e\u0301te\u0301"
        code, out, err = run_probe("encrypted", self.data, password, encrypted)
        self.assertEqual(code, 0, (out, err))
        opened = os.path.join(self.dir, "opened.xlsx")
        # Sealed under the precomposed form, so the node side gets that form.
        subprocess.run([NODE, ENCRYPTED_MJS, NODE_MODULES, "open", encrypted,
                        "Mot de passe \u00e9t\u00e9", opened], check=True)
        book = openpyxl.load_workbook(opened)
        self.assertEqual(book.sheetnames, list(SHEETS))
        self.assertEqual(len(records(book["procedures"])), 29)

    def test_short_password_fails_without_a_file(self):
        encrypted = os.path.join(self.dir, "short.orvanes")
        code, out, _ = run_probe("encrypted", self.data, "e\u0301e\u0301e\u0301e\u0301abc",
                                 encrypted)
        self.assertEqual(code, 3)
        self.assertEqual(json.loads(out), {"code": 35, "detail": None})
        self.assertFalse(os.path.exists(encrypted))


    def test_csv_export_reads_back_cell_for_cell(self):
        exported = os.path.join(self.dir, "export.csv")
        code, out, err = run_probe("export", self.data, "2025-01-01", "2025-12-31", "csv",
                                   exported)
        self.assertEqual(code, 0, (out, err))
        with open(exported, encoding="utf-8-sig", newline="") as f:
            table = list(csv.reader(f, delimiter=";"))
        self.assertEqual(len(table[0]), 32)
        self.assertEqual(table[0][0], "Date de l’intervention")
        self.assertEqual(len(table), 30)
        self.assertTrue(all(len(row) == 32 for row in table))
        # The same procedures as the backup, in the same order (date, then
        # creation), with their names and notes byte for byte; a text that
        # a spreadsheet would read as a formula carries a leading "'".
        backup = records(self.book["procedures"])
        parts = {p["owner_id"]: p["text"] for p in records(self.book["text_parts"])}
        for row, procedure in zip(table[1:], backup):
            self.assertEqual(row[0], procedure["surgery_date"])
            self.assertEqual(row[1], procedure["patient_last_name"])
            notes = (procedure["notes"] or "") + parts.get(procedure["id"], "")
            if notes.startswith("="):
                notes = "'" + notes
            self.assertEqual(row[24], notes)

    def test_xlsx_export_statistics_sheets(self):
        exported = os.path.join(self.dir, "export.xlsx")
        code, out, err = run_probe("export", self.data, "2025-01-01", "2025-12-31", "xlsx",
                                   exported)
        self.assertEqual(code, 0, (out, err))
        book = openpyxl.load_workbook(exported)
        self.assertEqual(book.sheetnames, ["Interventions", "Actes", "Synthèse", "Répartitions",
                                           "Durées", "Évolution"])
        journal = records(book["Interventions"])
        self.assertEqual(len(journal), 29)

        def total(column):
            return sum(p[column] or 0 for p in journal)

        # Without a comparison the summary has two columns; its figures are
        # those of the journal's rows.
        summary = rows(book["Synthèse"])
        self.assertEqual(summary[0], ["Indicateur", "Période sélectionnée"])
        self.assertTrue(all(len(row) == 2 for row in summary))
        figures = dict(summary[1:])
        self.assertEqual(len(figures), 15)
        self.assertEqual(figures["Début de la période"], datetime.datetime(2025, 1, 1))
        self.assertEqual(figures["Fin de la période"], datetime.datetime(2025, 12, 31))
        self.assertEqual(figures["Interventions"], 29)
        self.assertAlmostEqual(figures["Total des dépassements"],
                               total("Dépassement d’honoraires"))
        self.assertAlmostEqual(figures["Encaissé"], total("Encaissé"))
        self.assertAlmostEqual(minutes(figures["Temps au bloc"]),
                               sum(minutes(p["Durée opératoire"]) for p in journal))

        breakdown = records(book["Répartitions"])
        self.assertEqual(list(breakdown[0]),
                         ["Répartition", "Valeur", "Interventions", "Part des interventions"])
        self.assertTrue(book["Répartitions"].auto_filter.ref)
        by_dimension = {}
        for share in breakdown:
            by_dimension.setdefault(share["Répartition"], {})[share["Valeur"]] = (
                share["Interventions"], share["Part des interventions"])
        sexes = {}
        for p in journal:
            label = p["Sexe"] or "Non renseigné"
            sexes[label] = sexes.get(label, 0) + 1
        self.assertEqual({k: v[0] for k, v in by_dimension["Sexe"].items() if v[0]}, sexes)
        for dimension in ["Tranche de dépassement", "Résultat post-opératoire",
                          "Satisfaction du patient", "Sexe", "Âge", "Couverture du patient"]:
            with self.subTest(dimension=dimension):
                shares = by_dimension[dimension].values()
                self.assertEqual(sum(count for count, _ in shares), 29)
                for count, share in shares:
                    self.assertAlmostEqual(share, count / 29)

        durations = records(book["Durées"])
        self.assertEqual(list(durations[0]), ["Intervention", "Durée moyenne",
                                              "Interventions avec durée renseignée"])
        self.assertTrue(durations)
        for row in durations:
            self.assertLessEqual(row["Interventions avec durée renseignée"], 29)

        # A year is shown month by month, each month's rows those of the
        # journal.
        trend = rows(book["Évolution"])
        self.assertEqual(trend[0], ["Début", "Fin", "Interventions", "Dépassements",
                                    "Tarif CCAM"])
        self.assertEqual(len(trend), 13)
        for month, row in enumerate(trend[1:], start=1):
            start = datetime.datetime(2025, month, 1)
            end = (datetime.datetime(2025 + month // 12, month % 12 + 1, 1)
                   - datetime.timedelta(days=1))
            self.assertEqual(row[:2], [start, end])
            inside = [p for p in journal if start <= p["Date de l’intervention"] <= end]
            self.assertEqual(row[2], len(inside), month)
            self.assertAlmostEqual(row[3], sum(p["Dépassement d’honoraires"] or 0
                                               for p in inside))

    def test_export_refusals(self):
        target = os.path.join(self.dir, "refused.csv")
        code, out, _ = run_probe("export", self.data, "2025-02-30", "2025-12-31", "csv", target)
        self.assertEqual((code, json.loads(out)), (3, {"code": 13, "detail": None}))
        self.assertFalse(os.path.exists(target))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
