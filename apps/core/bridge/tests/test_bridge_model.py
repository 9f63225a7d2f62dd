"""Checks of the interface description and of its content hash."""

import copy
import sys
import tomllib
import unittest
from pathlib import Path

BRIDGE = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(BRIDGE / "generator"))

from bridge_model import DescriptionError, content_hash, parse_model  # noqa: E402

# The enumerations a malformed request can name, each refused by its name.
READ_ENUMERATIONS = {
    "AccountingGrouping", "AdverseEventSeverity", "AgeBand", "AssociationCode", "AttentionFilter",
    "AutoLockPreference", "Beneficiary", "CatalogKind", "Comparison", "ConventionSector",
    "ExportFormat", "FeeBracket", "FilterDimension", "FollowUpStatus", "JournalColumn",
    "Laterality", "LimbSide", "OverFeeReason", "PaymentKind", "PaymentStatus", "PostOpOutcome",
    "PracticeOption", "QuickFilter", "Satisfaction", "Sex", "SortDirection", "SortField",
    "Specialty", "TagColor", "ThemePreference", "TimeframePreset", "ZoomPreference",
}


def load_document():
    with open(BRIDGE / "interface.toml", "rb") as handle:
        return tomllib.load(handle)


class DescriptionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.document = load_document()
        cls.model = parse_model(cls.document)

    def test_operations_by_kind(self):
        ops = self.model.operations
        self.assertEqual(len(ops), 108)
        kinds = [op.kind for op in ops]
        self.assertEqual((kinds.count("async"), kinds.count("sync"), kinds.count("stream")), (90, 15, 3))
        self.assertEqual(sorted(set(range(1, 115)) - {op.id for op in ops}), [21, 45, 46, 47, 75, 110])
        self.assertEqual(sorted(op.id for op in ops if op.kind == "sync"),
                         [1, 6, 9, 13, 43, 44, 56, 57, 59, 60, 61, 65, 66, 101, 114])
        self.assertEqual(sorted(op.id for op in ops if not op.can_fail), [41, 43, 57, 59, 60, 61, 66])
        self.assertEqual(sorted(op.id for op in ops if not op.client), [22, 40, 43])
        # The ids follow the alphabetical order of the function names.
        names = [op.name for op in ops]
        self.assertEqual(names, sorted(names))

    def test_the_core_reads_exactly_these_enumerations(self):
        read = {name for name in self.model.argument_types() if name in self.model.enums}
        self.assertEqual(read, READ_ENUMERATIONS)

    def test_enumerations_and_their_holes(self):
        self.assertEqual(len(self.model.enums), 52)
        holes = {}
        for enum in self.model.enums.values():
            missing = sorted(set(range(enum.count)) - {i for _, i in enum.values})
            if missing:
                holes[enum.name] = missing
        self.assertEqual(holes, {"CoreErrorCode": [36, 38, 41], "SyncPhase": [1, 6]})

    def test_every_edit_changes_the_hash(self):
        base = content_hash(self.model)

        def rename_field(d):
            d["record"]["CalendarDate"]["fields"][0][0] = "years"

        def swap_fields(d):
            f = d["record"]["DateRange"]["fields"]
            f[0], f[1] = f[1], f[0]

        def change_type(d):
            d["record"]["CalendarDate"]["fields"][1][1] = "u16"

        def change_index(d):
            d["enum"]["TagColor"]["values"]["gray"] = 9

        def change_kind(d):
            next(op for op in d["operation"] if op["id"] == 66)["kind"] = "async"

        def swap_arguments(d):
            op = next(op for op in d["operation"] if op["id"] == 84)
            op["args"][0], op["args"][1] = op["args"][1], op["args"][0]

        def rename_value(d):
            values = d["enum"]["ThemePreference"]["values"]
            d["enum"]["ThemePreference"]["values"] = {("darker" if k == "dark" else k): v for k, v in values.items()}

        def change_client_name(d):
            d["record"]["CatalogItem"]["client_names"]["usage_count"] = "uses"

        def change_result(d):
            next(op for op in d["operation"] if op["id"] == 66)["result"] = "u16"

        edits = {"rename a field": rename_field, "swap two fields": swap_fields, "change a type": change_type,
                 "change an index": change_index, "change a kind": change_kind,
                 "swap two arguments": swap_arguments, "rename a value": rename_value,
                 "change a client name": change_client_name, "change a result": change_result}
        for name, edit in edits.items():
            with self.subTest(name):
                edited = copy.deepcopy(self.document)
                edit(edited)
                self.assertNotEqual(content_hash(parse_model(edited)), base)

    def test_order_of_sections_in_the_file_does_not_change_the_hash(self):
        edited = copy.deepcopy(self.document)
        edited["operation"].reverse()
        edited["record"] = dict(reversed(list(edited["record"].items())))
        self.assertEqual(content_hash(parse_model(edited)), content_hash(self.model))

    def test_broken_descriptions_are_refused(self):
        def unknown_type(d):
            d["record"]["CalendarDate"]["fields"][0][1] = "Year"

        def duplicate_index(d):
            d["enum"]["TagColor"]["values"]["gray"] = 0

        def stream_without_sink(d):
            next(op for op in d["operation"] if op["id"] == 111)["args"] = []

        def duplicate_id(d):
            next(op for op in d["operation"] if op["id"] == 2)["id"] = 1

        for name, edit in {"unknown type": unknown_type, "duplicate index": duplicate_index,
                           "stream without sink": stream_without_sink, "duplicate id": duplicate_id}.items():
            with self.subTest(name):
                edited = copy.deepcopy(self.document)
                edit(edited)
                with self.assertRaises(DescriptionError):
                    parse_model(edited)


if __name__ == "__main__":
    unittest.main()
