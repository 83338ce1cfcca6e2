#!/usr/bin/env python3
"""The command lines the READMEs give, run as a user runs them from the repository's folder, and
the command lines of scripts/demo.sh.

    readme_commands_test.py REPOSITORY BUILD

Every line of a README's code blocks is either run here or named in WHY_NOT_HERE with where it
does run, so a new README command is checked from the day it is written. The tools' lines run
with the stored interface language German ("LangNo" = de), where a label or preset name in
English is the one that could fail, and must write only below out/. The programs a README names
by their path in the build must be there, and its ctest lines must find tests.

They run in a folder of their own that holds what a fresh clone holds for them: testdata/,
cmake/, scripts/ (install-deps.sh a stand-in that installs nothing, so no package is fetched),
and build/ (and build-thread/) leading to BUILD. demo.sh runs with a stand-in cmake that only
records its arguments, the build being made already.
"""

import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest
import struct
import zlib
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path.cwd()
BUILD = Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else ROOT / "build"

# What a line is, by its start: run here ("tool", "demo", "ctest", "xvfb"), or why not here and
# where it runs instead.
KINDS = [
    (r"build/tools/(childrender|ofxhost|aehost)/", "tool"),
    (r"bash scripts/demo\.sh\b", "demo"),
    (r"(TSAN_OPTIONS=\S+ )?ctest ", "ctest"),
    (r"QT_QPA_PLATFORM=xcb xvfb-run ", "xvfb"),
]
WHY_NOT_HERE = [
    (r"bash scripts/test\.sh$", "CI runs it (.ci/run)"),
    (r"bash scripts/test\.sh (address|thread)\b", "a sanitizer build of everything: run by hand, too long for CI"),
    (r"bash scripts/fuzz\.sh\b", "clang and libFuzzer for minutes: run by hand"),
    (r"bash scripts/package\.sh DIR$", "the packaging tests run it (pelqa_bundle_package)"),
    (r"cmake --build build --target ", "CI builds every target before the tests"),
    (r"(mkdir -p /usr/OFX/Plugins|cp -r DIR/\S+ /usr/OFX/Plugins/)$", "installs into the machine: run by hand"),
    (r"(child-render --child PROGRAM |\s+\[--)", "the usage, not a command"),
    (r"ID  TYPE  ", "the form of a --list line, not a command"),
    (r"(GrafelVideo\S+/$|\s+Contents/)", "a bundle's layout, not a command"),
]


def kind_of(line):
    for pattern, kind in KINDS:
        if re.match(pattern, line):
            return kind
    for pattern, why in WHY_NOT_HERE:
        if re.match(pattern, line):
            return "not here: " + why
    return None


def readmes():
    for path in sorted(ROOT.rglob("README.md")):
        top = path.relative_to(ROOT).parts[0]
        if not (top.startswith("build") or top in ("out", ".git")):
            yield path


def code_lines(text):
    """The lines of a README's shell code blocks (fenced as sh, or indented by four blanks more
    than the text around them), each continued line joined to one."""
    lines, fence, indented, previous_blank = [], None, None, True
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            fence = None if fence is not None else line.strip()[3:]
            continue
        if fence is not None:
            if fence in ("sh", "bash"):
                lines.append(line)
            continue
        if not line.strip():
            previous_blank = True
            continue
        depth = len(line) - len(line.lstrip(" "))
        if indented is not None and depth >= indented:
            lines.append(line[indented:])
        elif previous_blank and depth >= 4 and not line.lstrip().startswith(("- ", "|")):
            indented = depth
            lines.append(line[indented:])
        else:
            indented = None
        previous_blank = False
    joined = []
    for line in lines:
        if joined and joined[-1].endswith("\\"):
            joined[-1] = joined[-1][:-1].rstrip() + " " + line.strip()
        else:
            joined.append(line.rstrip())
    return joined


def inline_commands(text):
    return re.findall(r"`((?:ctest |build/)[^`]*)`", text)


def small_png(path, width=64, height=48):
    """A picture with some edges, small enough to draw in a moment."""
    rows = b"".join(b"\0" + b"".join(bytes((4 * x % 256, 5 * y % 256, x * y % 256)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Checkout:
    """A folder with what a fresh clone holds for the commands, and their environment."""

    def __init__(self, language="de"):
        self.dir = Path(tempfile.mkdtemp(prefix="readme-commands-"))
        self.repo = self.dir / "repo"
        self.repo.mkdir()
        for name in ("testdata", "cmake"):
            (self.repo / name).symlink_to(ROOT / name)
        for name in ("build", "build-thread"):
            (self.repo / name).symlink_to(BUILD)
        scripts = self.repo / "scripts"
        scripts.mkdir()
        for script in (ROOT / "scripts").iterdir():
            if script.name != "install-deps.sh":
                (scripts / script.name).symlink_to(script)
        (scripts / "install-deps.sh").write_text("#!/usr/bin/env bash\n")
        bin_dir = self.dir / "bin"
        bin_dir.mkdir()
        cmake = bin_dir / "cmake"
        cmake.write_text('#!/bin/sh\necho "$@" >> "%s"\n' % (self.dir / "cmake.log"))
        cmake.chmod(cmake.stat().st_mode | stat.S_IXUSR)
        config = self.dir / "config" / "PELQA"
        config.mkdir(parents=True)
        if language:
            (config / "Grafel Video.conf").write_text("[General]\nLangNo=%s\n" % language)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("BUILD_DIR", "PELQA_BUILD_TYPE", "PELQA_WERROR", "JOBS")}
        self.env.update(XDG_CONFIG_HOME=str(self.dir / "config"), XDG_DATA_HOME=str(self.dir / "data"),
                        QT_QPA_PLATFORM=self.env.get("QT_QPA_PLATFORM", "offscreen"))
        self.stand_in_env = dict(self.env, PATH="%s:%s" % (bin_dir, self.env["PATH"]))

    def run(self, line, stand_in_cmake=False, timeout=300):
        """Runs line with bash in a process group of its own: past timeout every process of the
        line (a tool and the child program it started too) is killed, and TimeoutExpired raised."""
        with subprocess.Popen(["bash", "-c", line], cwd=self.repo, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, env=self.stand_in_env if stand_in_cmake else self.env,
                              start_new_session=True) as process:
            try:
                out, err = process.communicate(timeout=timeout)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.communicate()
                raise
        return subprocess.CompletedProcess(process.args, process.returncode, out, err)

    def cmake_calls(self):
        log = self.dir / "cmake.log"
        return log.read_text() if log.exists() else ""

    def files(self):
        """Every file in the checkout's own folders (not what leads into the repository or the
        build)."""
        found = set()
        for folder, _, names in os.walk(self.repo):
            found.update(str(Path(folder, name).relative_to(self.repo)) for name in names)
        return found

    def written_outside_out(self, before):
        return sorted(f for f in self.files() - before if not f.startswith("out/"))

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class ReadmeCommands(unittest.TestCase):
    def test_every_command_line_runs_or_says_where_it_does(self):
        checkout = Checkout("de")
        self.addCleanup(checkout.close)
        for readme in readmes():
            for line in code_lines(readme.read_text()):
                where = "%s: %s" % (readme.relative_to(ROOT), line)
                with self.subTest(where):
                    kind = kind_of(line)
                    self.assertIsNotNone(kind, "a README command the test does not know: run it here or say where it runs")
                    if kind.startswith("not here"):
                        print("%s\n    %s" % (where, kind))
                        continue
                    if kind == "xvfb" and not shutil.which("xvfb-run"):
                        print("%s\n    not here: no xvfb-run on this machine" % where)
                        continue
                    if kind == "xvfb" and os.environ.get("PELQA_SANITIZE") == "thread":
                        print("%s\n    not here: Qt's X11 libraries report their own locking under the thread sanitizer" % where)
                        continue
                    if kind == "ctest":
                        self.check_ctest(checkout, line)
                        continue
                    before = checkout.files()
                    r = checkout.run(line, stand_in_cmake=kind == "demo")
                    print("%s\n    exit status %d" % (where, r.returncode))
                    self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                    self.assertEqual(checkout.written_outside_out(before), [])

    def test_programs_and_tests_named_in_the_text_are_there(self):
        checkout = Checkout(None)
        self.addCleanup(checkout.close)
        for readme in readmes():
            for command in inline_commands(readme.read_text()):
                with self.subTest("%s: %s" % (readme.relative_to(ROOT), command)):
                    if command.startswith("ctest "):
                        self.check_ctest(checkout, command)
                    else:
                        self.assertTrue((checkout.repo / command.split()[0]).exists(), "not in the build")

    def check_ctest(self, checkout, line):
        """A ctest line finds tests where it says, and a file it names by $PWD is there."""
        for path in re.findall(r"\$PWD/(\S+)", line):
            self.assertTrue((checkout.repo / path).exists(), "$PWD/%s: no such file" % path)
        r = checkout.run(line + " -N")
        total = re.search(r"Total Tests: (\d+)", r.stdout)
        self.assertTrue(r.returncode == 0 and total and int(total.group(1)) > 0, r.stdout + r.stderr)


class DemoScript(unittest.TestCase):
    """demo.sh's command line: the picture and result before the options, nothing said to be
    drawn that was not, the build type of the environment."""

    def test_command_lines(self):
        cases = [
            # arguments, environment, status, said, not said, picture written (below the checkout)
            ("testdata/small.png out/x.png --list", "", 0, "P_31  Choice", "Drawn picture", None),
            ("testdata/small.png --preset Default", "", 0, "Drawn picture: %(repo)s/out/small-drawn.png", "dirname",
             "out/small-drawn.png"),
            ("--list", "", 0, "P_31  Choice", "Drawn picture", None),
            ("testdata/small.png out/y.png --set nosuch=1", "", 1, "no parameter \"nosuch\"", "Drawn picture", None),
            ("testdata/small.png out/z.png --set 'Black & White=false'", "", 0, "Drawn picture: out/z.png", "",
             "out/z.png"),
        ]
        for arguments, environment, status, said, not_said, written in cases:
            with self.subTest(arguments):
                checkout = Checkout("de")
                self.addCleanup(checkout.close)
                self.make_small_picture(checkout)
                r = checkout.run("%s bash scripts/demo.sh %s" % (environment, arguments), stand_in_cmake=True)
                out = r.stdout + r.stderr
                self.assertEqual(r.returncode, status, out)
                self.assertIn(said % {"repo": checkout.repo}, out)
                if not_said:
                    self.assertNotIn(not_said, out)
                pictures = sorted(str(p.relative_to(checkout.repo)) for p in (checkout.repo / "out").rglob("*.png"))
                self.assertEqual(pictures, [written] if written else [])

    def test_build_type_from_the_environment(self):
        for environment, build_type in (("", "RelWithDebInfo"), ("PELQA_BUILD_TYPE=Release PELQA_WERROR=ON", "Release")):
            with self.subTest(environment or "none"):
                checkout = Checkout("de")
                self.addCleanup(checkout.close)
                self.make_small_picture(checkout)
                r = checkout.run("%s bash scripts/demo.sh testdata/small.png out/small.png" % environment,
                                 stand_in_cmake=True)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                self.assertRegex(checkout.cmake_calls(), r"-DCMAKE_BUILD_TYPE=%s\b" % build_type)
                self.assertRegex(checkout.cmake_calls(), r"-DPELQA_WERROR=%s\b" % ("ON" if build_type == "Release" else "OFF"))

    @staticmethod
    def make_small_picture(checkout):
        # testdata/ leads into the repository: the picture goes into a folder of the checkout's own.
        (checkout.repo / "testdata").unlink()
        (checkout.repo / "testdata").mkdir()
        small_png(checkout.repo / "testdata" / "small.png")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
