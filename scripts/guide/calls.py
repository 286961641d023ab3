"""Counts the OpenGL calls of the frames listed in docs/guide/calls/cases.txt, as apitrace
records them from the picture tool (scripts/trace-frame.sh): for each case NAME.tsv, each
function the frame calls and how often, sorted by name.

    /usr/bin/python3 scripts/guide/calls.py BUILD_DIR OUT_DIR

scripts/guide.sh writes them into docs/guide/calls/, where funkenreigen-guide-data reads them
for the guide's tables; test_guide_calls writes them afresh and compares.
"""
import collections
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CASES = os.path.join(ROOT, "docs", "guide", "calls", "cases.txt")


def cases():
    with open(CASES, encoding="utf-8") as listing:
        for line in listing:
            if not line.strip() or line.startswith("#"):
                continue
            name, arguments = line.split("|", 1)
            yield name.strip(), arguments.split()


def counted(build, arguments):
    frame = subprocess.run([os.path.join(ROOT, "scripts", "trace-frame.sh"), "--build", build,
                            *arguments], check=True, capture_output=True, text=True).stdout
    # A call's line starts with its function's name, up to the bracket of its arguments.
    return collections.Counter(line.split("(", 1)[0] for line in frame.splitlines() if line)


def main():
    build, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name, arguments in cases():
        counts = counted(build, arguments)
        with open(os.path.join(out, name + ".tsv"), "w", encoding="utf-8") as table:
            table.write("function\tcalls\n")
            for function in sorted(counts):
                table.write(f"{function}\t{counts[function]}\n")
        print(f"{out}/{name}.tsv: {sum(counts.values())} calls")


if __name__ == "__main__":
    main()
