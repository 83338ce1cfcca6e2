"""Where a preset generator's text goes: into its file, or, with --check, only compared with it.

The build's tests run every generator with --check (exit status 1 when the file is not what the
generator's table writes), so that a table edit is never left without its file.
"""

import os
import sys


def write_or_check(file_name, text, generator):
    out = os.path.join(os.path.dirname(os.path.abspath(generator)), file_name)
    if "--check" in sys.argv[1:]:
        with open(out, encoding="utf-8", newline="") as f:
            if f.read() != text:
                print("%s is not what %s writes: run it again" % (out, os.path.basename(generator)))
                return 1
        return 0
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0
