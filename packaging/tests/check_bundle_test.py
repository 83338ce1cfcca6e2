#!/usr/bin/env python3
"""The bundle check finds each fault it is there for, in bundles made here from a sample program
(linked against the machine's C++ runtime, with a run path of the build machine's) and the
machine's zlib (a library that needs nothing but the C library):

    check_bundle_test.py CHECK_BUNDLE_PY SAMPLE_PROGRAM
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from zlib import crc32

CHECK, SAMPLE = sys.argv[1], sys.argv[2]


def machine_library(name):
    listing = subprocess.run(["ldconfig", "-p"], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        m = re.match(rf"\s*{re.escape(name)} \(.*x86-64.*\) => (\S+)", line)
        if m:
            return m.group(1)
    raise RuntimeError(f"no {name} on this machine")


def needing_glibc_299(data):
    """The program as a C library older than its needs sees it: its newest GLIBC_2.<nn> is 2.99."""
    newest = max(re.findall(rb"GLIBC_2\.\d\d\x00", data))
    return data.replace(newest, b"GLIBC_2.99\x00")


class Check(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="pelqa-check-")
        self.addCleanup(shutil.rmtree, self.root)

    def bundle(self, files, readme_glibc, listed=None):
        """A bundle of {path in bundle: bytes} with its list of installed files, which holds the
        files under Contents/Libraries as they are unless listed gives the list's text; returns
        (exit status, output) of the check."""
        bundle = os.path.join(self.root, "Test.ofx.bundle")
        shutil.rmtree(bundle, ignore_errors=True)
        os.makedirs(os.path.join(bundle, "Contents", "Libraries"))
        os.makedirs(os.path.join(bundle, "Contents", "Resources"))
        for where, data in files.items():
            path = os.path.join(bundle, where)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        if listed is None:
            listed = "".join(f"{crc32(data):08x} {len(data)} {where[len('Contents/'):]}\n"
                             for where, data in files.items() if where.startswith("Contents/Libraries/"))
        if listed is not False:
            with open(os.path.join(bundle, "Contents", "Resources", "installed-files.txt"), "w") as f:
                f.write(listed)
        readme = os.path.join(self.root, "README.md")
        with open(readme, "w") as f:
            f.write(f"The drawing programs need glibc {readme_glibc} or newer.\n" if readme_glibc else "No figure.\n")
        run = subprocess.run([sys.executable, CHECK, "--readme", readme, bundle], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_faults_are_found(self):
        with open(SAMPLE, "rb") as f:
            sample = f.read()
        with open(machine_library("libz.so.1"), "rb") as f:
            zlib = f.read()
        module = "Contents/Linux-x86-64/Test.ofx"
        program = "Contents/Resources/TestMain"
        cases = [
            ("a module with the C++ runtime", {module: sample}, None,
             ["needs the C++ runtime's versions", "GLIBCXX_3.4", "needs libstdc++.so.6", "neither in the bundle",
              "run path /opt/pelqa-build-machine points outside the bundle"]),
            ("a module for a newer C library", {module: needing_glibc_299(zlib)}, "2.99",
             [f"{module}: needs glibc 2.99, newer than 2.34"]),
            ("a program whose library is not in the bundle", {program: sample}, None,
             [f"{program}: needs libstdc++.so.6", f"{program}: run path /opt/pelqa-build-machine"]),
            ("a README without the figure", {module: zlib}, None, ["should name one glibc version"]),
            ("a README with another figure", {module: zlib}, "2.30", ["README.md says 2.30"]),
        ]
        library = "Contents/Libraries/libz.so.1"
        listing = [
            ("no list of installed files", False, ["Contents/Resources/installed-files.txt is missing"]),
            ("a library not listed", "", [f"{library}: not in Contents/Resources/installed-files.txt"]),
            ("a library listed with another CRC", f"{crc32(zlib) ^ 1:08x} {len(zlib)} Libraries/libz.so.1\n",
             [f"{library}: not the file listed"]),
            ("a listed library that is not there", f"{crc32(zlib):08x} {len(zlib)} Libraries/libz.so.1\n"
             "01234567 10 Libraries/libgone.so.1\n", ["Contents/Libraries/libgone.so.1: listed but not there"]),
            ("a line that is not an entry", "0123 Libraries/libz.so.1\n", ["line 1 is not a file's entry"]),
        ]
        for name, listed, faults in listing:
            cases.append((name, {library: zlib}, None, faults, listed))
        for name, files, readme_glibc, faults, *listed in cases:
            with self.subTest(name):
                status, output = self.bundle(files, readme_glibc, *listed)
                self.assertEqual(status, 1, output)
                for fault in faults:
                    self.assertIn(fault, output)

    def test_a_sound_bundle_passes(self):
        with open(machine_library("libz.so.1"), "rb") as f:
            zlib = f.read()
        newest = max(re.findall(rb"GLIBC_(2\.\d+)\x00", zlib), key=lambda v: tuple(map(int, v.split(b"."))))
        status, output = self.bundle({"Contents/Linux-x86-64/Test.ofx": zlib,
                                      "Contents/Libraries/libz.so.1": zlib}, newest.decode())
        self.assertEqual(status, 0, output)
        self.assertIn(f"needs glibc {newest.decode()}", output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
