"""The guide counts the calls of recorded frames (docs/guide/calls/*.tsv, the tables made from
them by funkenreigen-guide-data): recorded again from the picture tool with apitrace, each
frame must call each function as often as the committed counts say.

    /usr/bin/python3 tests/guide/test_guide_calls.py BUILD_DIR GUIDE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def read(path):
    with open(path, encoding="utf-8") as table:
        return dict(line.rstrip("\n").split("\t") for line in table.readlines()[1:])


def differences(committed, fresh):
    problems = []
    for function in sorted(set(committed) | set(fresh)):
        was, now = committed.get(function, "0"), fresh.get(function, "0")
        if was != now:
            problems.append(f"{function}: committed {was}, now {now}")
    return problems


def main():
    build, guide = sys.argv[1], sys.argv[2]
    if not shutil.which("apitrace"):
        print("SKIP: Debian's apitrace is not installed (scripts/deps.sh installs it)")
        return SKIPPED
    calls = os.path.join(guide, "calls")
    script = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(guide))), "scripts",
                          "guide", "calls.py")
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, script, build, fresh], check=True,
                       stdout=subprocess.DEVNULL)
        made = sorted(name for name in os.listdir(fresh) if name.endswith(".tsv"))
        kept = sorted(name for name in os.listdir(calls) if name.endswith(".tsv"))
        problems = [f"{name}: recorded now, not committed" for name in made if name not in kept]
        problems += [f"{name}: committed, no longer recorded" for name in kept if name not in made]
        for name in made:
            if name in kept:
                problems += [f"{name}: {problem}" for problem in
                             differences(read(os.path.join(calls, name)),
                                         read(os.path.join(fresh, name)))]
    if problems:
        print("The frames call OpenGL otherwise than the guide counts:\n  " +
              "\n  ".join(problems) +
              "\nRun scripts/guide.sh and read the guide's OpenGL chapter again.")
        return 1
    print(f"{len(made)} frames call OpenGL as the guide counts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
