"""Checks of the client repositories' table and of the forwarding made from it."""

import copy
import subprocess
import sys
import tempfile
import tomllib
import unittest
from pathlib import Path

BRIDGE = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(BRIDGE / "generator"))

from bridge_model import DescriptionError, load_model  # noqa: E402
from repository_output import RepositoryOutput, parse_table  # noqa: E402

# The mutations that announce a local change: their repositories wrap the
# call by hand, so none of them may forward plainly.
ANNOUNCED_CALLS = {
    "save_procedure", "delete_procedure", "restore_procedure", "record_payment", "remove_payment",
    "update_billing_profile", "update_attention_payment_delay", "import_backup", "erase_data",
}


def load_document():
    with open(BRIDGE / "client_repositories.toml", "rb") as handle:
        return tomllib.load(handle)


class TableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.model = load_model(BRIDGE / "interface.toml")
        cls.document = load_document()
        cls.table = parse_table(cls.model, cls.document)

    def generated(self, group: str) -> dict[str, str]:
        return RepositoryOutput(self.model, self.table, group).files()

    def test_announced_mutations_and_streams_stay_out_of_the_table(self):
        forwarded = [op.call for r in self.table.repositories for op in r.operations]
        self.assertEqual({call.name for call in forwarded} & ANNOUNCED_CALLS, set())
        self.assertEqual({call.kind for call in forwarded}, {"sync", "async"})
        # The journal layout goes through its codec: it has no forwarding.
        self.assertNotIn("JournalLayoutRepository", {r.interface for r in self.table.repositories})

    def definition(self, group: str, method: str) -> str:
        """The generated definition of `Class::method`, from its line to its end."""
        source = self.generated(group)[f"{group}_forwarding.cpp"]
        start = source.rfind("\n", 0, source.index(f" {method}(")) + 1
        return source[start:source.index("\n}\n", start)]

    def test_the_call_gets_its_arguments_in_wire_order(self):
        cases = {
            "ProcedureLogRepositoryForwarding::facets":
                "QFuture<bridge::Result<bridge::List<bridge::ColumnFacet>>> ProcedureLogRepositoryForwarding::"
                "facets(bridge::JournalColumn column, const bridge::ProcedureQuery& query) {\n"
                "  return bridge::listProcedureFacets(query, column);",
            "ProcedureLogRepositoryForwarding::saveTemplate":
                "QFuture<bridge::Result<bridge::ProcedureTemplate>> ProcedureLogRepositoryForwarding::"
                "saveTemplate(const bridge::ProcedureInput& input, const QString& name) {\n"
                "  return bridge::saveTemplateFromProcedure(name, input);",
            "ExportRepositoryForwarding::exportFile":
                "QFuture<bridge::Result<bridge::ByteList>> ExportRepositoryForwarding::"
                "exportFile(const bridge::ExportLabels& labels, const bridge::ExportRequest& request) {\n"
                "  return bridge::exportProcedures(request, labels);",
            "BackupRepositoryForwarding::maxBytes":
                "bridge::Result<quint32> BackupRepositoryForwarding::maxBytes() {\n"
                "  return bridge::maxBackupBytes();",
            "CatalogRepositoryForwarding::setColor":
                "QFuture<bridge::Result<bridge::CatalogItem>> CatalogRepositoryForwarding::"
                "setColor(const QString& id, bridge::TagColor color) {\n"
                "  return bridge::setCatalogItemColor(id, color);",
            "CatalogRepositoryForwarding::remove":
                "QFuture<bridge::Result<void>> CatalogRepositoryForwarding::remove(const QString& id) {\n"
                "  return bridge::deleteCatalogItem(id);",
        }
        for method, expected in cases.items():
            with self.subTest(method):
                self.assertEqual(self.definition("repositories", method), expected)

    def test_converted_arguments_and_a_dropped_completion(self):
        self.assertEqual(
            self.definition("sync", "SyncRepositoryForwarding::deviceSighted"),
            "void SyncRepositoryForwarding::deviceSighted(const QStringList& addresses, "
            "const QList<std::pair<QString, QString>>& attributes, quint16 port) {\n"
            "  (void)bridge::syncDeviceSighted(port, beaconAttributes(attributes), hostList(addresses));")
        self.assertEqual(self.definition("sync", "SyncRepositoryForwarding::syncNow"),
                         "void SyncRepositoryForwarding::syncNow() {\n  (void)bridge::syncNow();")
        self.assertIn("  void syncNow() override;", self.generated("sync")["sync_repository_forwarding.h"])

    def test_broken_tables_are_refused_by_name(self):
        def calls(d, repository="ProcedureLogRepository"):
            return d["repository"][repository]["calls"]

        cases = {
            "the interface has no operation 'list_procedure'":
                lambda d: calls(d).update(list="list_procedure"),
            "arguments ['query'] do not match those of list_procedure_facets":
                lambda d: calls(d).update(facets={"call": "list_procedure_facets", "args": ["query"]}),
            "arguments ['column', 'query', 'query'] do not match":
                lambda d: calls(d).update(
                    facets={"call": "list_procedure_facets", "args": ["column", "query", "query"]}),
            "watch_sync_status is a stream":
                lambda d: calls(d, "SyncRepository").update(watchStatus="watch_sync_status"),
            "is_valid_pin is not called by the user interface":
                lambda d: calls(d, "VaultRepository").update(isValidPin="is_valid_pin"),
            "converts 'hosts', which sync_device_sighted does not take":
                lambda d: calls(d, "SyncRepository")["deviceSighted"]["convert"].update(
                    hosts={"from": "const QStringList&", "via": "hostList"}),
            "the conversion of 'addresses' names `from` and `via`":
                lambda d: calls(d, "SyncRepository")["deviceSighted"]["convert"].update(
                    addresses={"via": "hostList"}),
            "result 'ignored'":
                lambda d: calls(d, "SyncRepository").update(syncNow={"call": "sync_now", "result": "ignored"}),
            "unknown keys ['arg']":
                lambda d: calls(d).update(get={"call": "get_procedure", "arg": ["id"]}),
            "'delete' cannot name a C++ method":
                lambda d: calls(d, "CatalogRepository").update({"delete": "delete_catalog_item"}),
            "group 'vault' is not one of":
                lambda d: d["repository"]["VaultRepository"].update(group="vault"),
        }
        for message, edit in cases.items():
            with self.subTest(message):
                edited = copy.deepcopy(self.document)
                edit(edited)
                with self.assertRaises(DescriptionError) as caught:
                    parse_table(self.model, edited)
                self.assertIn(message, str(caught.exception))


class CommandLineTest(unittest.TestCase):
    """The build lists the files first, then has them written."""

    def run_generator(self, table: Path, *extra: str) -> subprocess.CompletedProcess:
        return subprocess.run(
            [sys.executable, str(BRIDGE / "generator" / "generate.py"), "forwarding",
             "--interface", str(BRIDGE / "interface.toml"), "--table", str(table), *extra],
            capture_output=True, text=True, check=False)

    def test_the_listed_files_are_the_written_ones(self):
        table = BRIDGE / "client_repositories.toml"
        for group in ("repositories", "security", "sync", "preferences"):
            with self.subTest(group), tempfile.TemporaryDirectory() as out:
                listed = self.run_generator(table, "--group", group, "--list")
                self.assertEqual(listed.returncode, 0, listed.stderr)
                written = self.run_generator(table, "--group", group, "--out", out)
                self.assertEqual(written.returncode, 0, written.stderr)
                self.assertEqual(sorted(listed.stdout.strip().split(";")),
                                 sorted(p.name for p in Path(out).iterdir()))

    def test_a_broken_table_fails_with_its_path_and_writes_nothing(self):
        text = (BRIDGE / "client_repositories.toml").read_text(encoding="utf-8")
        broken = text.replace('get = "get_procedure"', 'get = "fetch_procedure"')
        self.assertNotEqual(broken, text)
        with tempfile.TemporaryDirectory() as folder:
            table = Path(folder) / "client_repositories.toml"
            table.write_text(broken, encoding="utf-8")
            out = Path(folder) / "out"
            result = self.run_generator(table, "--group", "repositories", "--out", str(out))
            self.assertEqual(result.returncode, 1)
            self.assertIn(f"{table}: ProcedureLogRepository.get: the interface has no operation "
                          "'fetch_procedure'", result.stderr)
            self.assertFalse(out.exists())

    def test_an_unknown_group_is_refused(self):
        result = self.run_generator(BRIDGE / "client_repositories.toml", "--group", "vault", "--list")
        self.assertEqual(result.returncode, 1)
        self.assertIn("no group 'vault'", result.stderr)


if __name__ == "__main__":
    unittest.main()
