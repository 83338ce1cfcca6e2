#!/usr/bin/env python3
"""Checks installed plug-in bundles the way a user's machine will see them, with binutils'
objdump as the independent reader of every ELF file in them:

  - the plug-in modules (Contents/Linux-x86-64) need glibc 2.34 or older, no version of the C++
    runtime (GLIBCXX_, CXXABI_) and no library but the machine's own (system-libraries.txt);
  - every other file needs only libraries that are in the bundle's Contents/Libraries or on that
    list;
  - no run path points outside the bundle;
  - the newest glibc any file needs is the one the README names ("needs glibc X or newer");
  - a bundle with a Contents/Libraries folder has its list of installed files
    (Contents/Resources/installed-files.txt): every file of Contents/Libraries and
    Contents/PlugIns listed, and every listed file there with its size and CRC-32 (zlib's, the
    independent reader of the list the plug-in checks).

    check_bundle.py --readme README.md BUNDLE...

Prints one line per bundle (files, the newest glibc of the modules and of the whole bundle, size)
and every fault; exits 1 when there is one.
"""

import argparse
import os
import re
import subprocess
import sys
import zlib

MODULE_GLIBC_LIMIT = (2, 34)
HERE = os.path.dirname(os.path.abspath(__file__))


def system_libraries():
    with open(os.path.join(HERE, "system-libraries.txt")) as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def read_needs(paths):
    """{path: (needed libraries, run path entries, needed versions)} as objdump reports them."""
    out = subprocess.run(["objdump", "-p", *paths], check=True, capture_output=True, text=True).stdout
    # objdump heads each file's part with "<path>:     file format <format>".
    parts = re.split(r"^(.+):\s+file format \S+$", out, flags=re.M)
    reports = dict(zip(parts[1::2], parts[2::2]))
    result = {}
    for path in paths:
        report = reports[path]
        needed = re.findall(r"^\s+NEEDED\s+(\S+)$", report, flags=re.M)
        run_paths = []
        for entries in re.findall(r"^\s+(?:RPATH|RUNPATH)\s+(\S+)$", report, flags=re.M):
            run_paths += [e for e in entries.split(":") if e]
        versions = []
        section = report.find("Version References:")
        if section >= 0:
            versions = re.findall(r"^\s+0x[0-9a-f]+ 0x[0-9a-f]+ \d+ (\S+)$", report[section:], flags=re.M)
        result[path] = (needed, run_paths, versions)
    return result


def glibc_of(versions):
    numbers = [tuple(int(p) for p in v[len("GLIBC_"):].split("."))
               for v in versions if re.fullmatch(r"GLIBC_\d+(\.\d+)+", v)]
    return max(numbers, default=None)


def text(version):
    return ".".join(str(p) for p in version) if version else "none"


def inside(path, folder):
    return os.path.commonpath([os.path.realpath(path), os.path.realpath(folder)]) == os.path.realpath(folder)


def check(bundle, system):
    """Faults of one bundle, its newest glibc overall and of its modules, and its file count."""
    faults = []
    bundled = set()
    libraries = os.path.join(bundle, "Contents", "Libraries")
    if os.path.isdir(libraries):
        bundled = set(os.listdir(libraries))
    modules = os.path.join(bundle, "Contents", "Linux-x86-64")
    newest, newest_module = None, None
    elves = []
    for folder, _, names in os.walk(bundle):
        elves += [os.path.join(folder, n) for n in sorted(names)
                  if not os.path.islink(os.path.join(folder, n)) and is_elf(os.path.join(folder, n))]
    reports = read_needs(elves) if elves else {}
    for path in elves:
        folder = os.path.dirname(path)
        where = os.path.relpath(path, bundle)
        needed, run_paths, versions = reports[path]
        glibc = glibc_of(versions)
        newest = max(filter(None, [newest, glibc]), default=None)
        if inside(path, modules):
            newest_module = max(filter(None, [newest_module, glibc]), default=None)
            if glibc and glibc > MODULE_GLIBC_LIMIT:
                faults.append(f"{where}: needs glibc {text(glibc)}, newer than {text(MODULE_GLIBC_LIMIT)}")
            runtime = sorted({v for v in versions if v.startswith(("GLIBCXX_", "CXXABI_"))})
            if runtime:
                faults.append(f"{where}: needs the C++ runtime's versions {', '.join(runtime)}")
            outside = [n for n in needed if n not in system]
        else:
            outside = [n for n in needed if n not in system and n not in bundled]
        if outside:
            faults.append(f"{where}: needs {', '.join(outside)}, neither in the bundle nor the machine's own")
        for entry in run_paths:
            resolved = os.path.normpath(entry.replace("$ORIGIN", folder).replace("${ORIGIN}", folder))
            if "$ORIGIN" not in entry and "${ORIGIN}" not in entry or not inside(resolved, bundle):
                faults.append(f"{where}: run path {entry} points outside the bundle")
            elif not os.path.isdir(resolved):
                faults.append(f"{where}: run path {entry} names no folder of the bundle")
    files = len(elves)
    if files == 0:
        faults.append("no ELF file at all")
    return faults, newest, newest_module, files


MANIFEST = os.path.join("Resources", "installed-files.txt")


def manifest_faults(bundle):
    """What is wrong with a bundle's list of its installed files."""
    contents = os.path.join(bundle, "Contents")
    if not os.path.isdir(os.path.join(contents, "Libraries")):
        return []
    path = os.path.join(contents, MANIFEST)
    if not os.path.isfile(path):
        return [f"Contents/{MANIFEST} is missing"]
    faults = []
    listed = set()
    with open(path) as f:
        for number, line in enumerate(f.read().splitlines(), 1):
            if not line or line.startswith("#"):
                continue
            m = re.fullmatch(r"([0-9a-f]{8}) (\d+) (\S.*)", line)
            if not m:
                faults.append(f"Contents/{MANIFEST}: line {number} is not a file's entry")
                continue
            crc, size, where = int(m.group(1), 16), int(m.group(2)), m.group(3)
            listed.add(where)
            file = os.path.join(contents, where)
            if not os.path.isfile(file):
                faults.append(f"Contents/{where}: listed but not there")
                continue
            with open(file, "rb") as g:
                data = g.read()
            if len(data) != size or zlib.crc32(data) != crc:
                faults.append(f"Contents/{where}: not the file listed ({len(data)} bytes, CRC {zlib.crc32(data):08x}; "
                              f"listed {size} bytes, CRC {crc:08x})")
    for folder in ("Libraries", "PlugIns"):
        for top, _, names in os.walk(os.path.join(contents, folder)):
            for name in names:
                where = os.path.relpath(os.path.join(top, name), contents)
                if where not in listed:
                    faults.append(f"Contents/{where}: not in Contents/{MANIFEST}")
    return faults


def readme_glibc(readme):
    with open(readme) as f:
        found = re.findall(r"needs? glibc (\d+(?:\.\d+)+) or newer", f.read())
    return sorted(set(found))


def size_of(bundle):
    total = 0
    for folder, _, names in os.walk(bundle):
        total += sum(os.path.getsize(os.path.join(folder, n)) for n in names
                     if not os.path.islink(os.path.join(folder, n)))
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--readme", required=True)
    parser.add_argument("bundles", nargs="+")
    args = parser.parse_args()
    system = system_libraries()
    stated = readme_glibc(args.readme)
    failed = False
    for bundle in args.bundles:
        faults, newest, newest_module, files = check(bundle, system)
        faults += manifest_faults(bundle)
        if len(stated) != 1:
            faults.append(f"{args.readme} should name one glibc version (\"needs glibc X or newer\"), "
                          f"it names {stated or 'none'}")
        elif newest and stated[0] != text(newest):
            faults.append(f"the bundle needs glibc {text(newest)}, {args.readme} says {stated[0]}")
        print(f"{os.path.basename(os.path.normpath(bundle))}: {files} ELF files, plug-in module needs glibc "
              f"{text(newest_module)}, bundle needs glibc {text(newest)}, {size_of(bundle) / 1e6:.1f} MB")
        for fault in faults:
            print(f"  FAULT {fault}")
        failed |= bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
