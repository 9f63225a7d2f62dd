# A backup workbook re-saved by LibreOffice (headless), which writes shared
# texts and styles of its own, imports to the same logbook as the original.
# Usage: python3 backup_libreoffice_check.py PROBE SOFFICE
import os
import subprocess
import sys
import tempfile
import unittest

PROBE, SOFFICE = sys.argv[1:3]


def probe(*args):
    proc = subprocess.run([PROBE, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise AssertionError(f"{args[0]} exited {proc.returncode}: {proc.stdout!r} {proc.stderr!r}")
    return proc.stdout.decode()


def same_line_ends(dump):
    return dump.replace("\\r\\n", "\\n").replace("\\r", "\\n")


class LibreOfficeResave(unittest.TestCase):
    def test_a_resaved_backup_imports_to_the_same_logbook(self):
        tmp = tempfile.mkdtemp()
        source = os.path.join(tmp, "source")
        os.mkdir(source)
        probe("fill", source)
        dump = probe("dump", source)
        original = os.path.join(tmp, "backup.xlsx")
        probe("backup", source, original)
        resaved_dir = os.path.join(tmp, "resaved")
        os.mkdir(resaved_dir)
        profile = "file://" + os.path.join(tmp, "profile")
        subprocess.run([SOFFICE, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", resaved_dir,
                        original], check=True, stdout=subprocess.DEVNULL, timeout=300)
        resaved = os.path.join(resaved_dir, "backup.xlsx")
        with open(resaved, "rb") as f:
            self.assertNotEqual(f.read(), open(original, "rb").read())
        # LibreOffice writes its texts as shared strings.
        listing = subprocess.run(["python3", "-c", "import sys, zipfile; "
                                  "print(zipfile.ZipFile(sys.argv[1]).namelist())", resaved],
                                 stdout=subprocess.PIPE, check=True).stdout.decode()
        self.assertIn("sharedStrings.xml", listing)
        probe("erase", source)
        probe("import", source, resaved)
        # LibreOffice turns CR and CR LF inside a cell into LF when it loads
        # a workbook; everything else comes back as it was.
        self.assertEqual(probe("dump", source), same_line_ends(dump))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
