#!/usr/bin/env bash
# Static analysis of the project's own sources (program, tools, tests and benchmarks):
# clang-tidy with the checks in .clang-tidy, then cppcheck. Prints every finding and exits with
# status 1 when there is any. A finding is mended, or silenced at its line with the reason:
#   // NOLINT(check): reason                      clang-tidy
#   // cppcheck-suppress id ; reason              cppcheck (on the line above)
# Uses the compile commands of build/ (FUNK_BUILD_DIR=<dir> for another), configuring it first.
# A source whose analysis came out clean is not analysed again until something it depends on
# changes (scripts/lint_cached.py; the cache is ~/.cache/funkenreigen-lint, or FUNK_LINT_CACHE).
#   scripts/lint.sh              every source
#   scripts/lint.sh PATH...      only the sources in these files or folders (quicker, while working)
#   scripts/lint.sh --cppcheck [PATH...]   cppcheck alone (needs no build, only the configured
#                                          compile commands)
set -euo pipefail
tidy=true
if [[ "${1:-}" == --cppcheck ]]; then
  tidy=false
  shift
fi
for path in "$@"; do
  [[ -e "$path" ]] || { echo "$0: no such file or folder: $path" >&2; exit 2; }
done
paths=()
for path in "$@"; do paths+=("$(realpath "$path")"); done
cd "$(dirname "$0")/.."

build="${FUNK_BUILD_DIR:-build}"
jobs=$(nproc)
# Clean results of clang-tidy and cppcheck, kept between runs and clones (scripts/lint_cached.py
# says what each is keyed by); FUNK_LINT_CACHE=<dir> keeps them elsewhere.
lint_cache="${FUNK_LINT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/funkenreigen-lint}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts/deps.sh
cmake -S . -B "$build" >/dev/null
# The tests include their moc output, so clang-tidy needs it generated. (CMake builds the
# libraries a target links before running its moc; after a build there is nothing left to do.)
if "$tidy"; then
  cmake --build "$build" --target autogen -j"$jobs" >/dev/null
fi

# Two compilation databases holding the project's own sources only, not the moc files in the
# build folder: one as built, for clang-tidy; one without Qt's and the system's include paths
# and without the generated moc output, for cppcheck, which models Qt and the standard library
# through its library configurations instead of parsing their headers.
python3 - "$build/compile_commands.json" "$work" "${paths[@]}" <<'EOF'
import json, os, shlex, sys

database, work, *wanted = sys.argv[1:]
source = os.path.realpath(os.getcwd())
build = os.path.realpath(os.path.dirname(database))

def inside(path, folder):
    return os.path.commonpath([path, folder]) == folder

def without_outside_includes(arguments):
    kept, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "-isystem":
            skip = True
        elif argument.startswith("-I") and inside(os.path.realpath(argument[2:]), build):
            pass
        else:
            kept.append(argument)
    return kept

own = []
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if inside(path, source) and not inside(path, build):
        if not wanted or any(inside(path, folder) for folder in wanted):
            own.append(entry)
if not own:
    sys.exit(f"no project sources to analyse in {database}")

reduced = []
for entry in own:
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    # QtTest's hook in the app tests' main() (it tells QFINDTESTDATA where the sources are) is
    # unknown to cppcheck's Qt configuration, which would make it give up on the whole file.
    arguments = arguments[:1] + ["-DQTEST_SET_MAIN_SOURCE_PATH="] + arguments[1:]
    # cppcheck joins the arguments into one command line and parses that again, which takes the
    # quotes off a string defined on the command line (the build's paths given to the tests and
    # benchmarks). The path's words would then be read as code, and a folder named with a dot
    # before a digit ("tmp.3abc", as mktemp -d makes one time in six) is no token at all: the
    # file would fail to parse. Escaped, the quotes survive and the path stays a string.
    arguments = [a.replace('"', '\\"') if a.startswith("-D") else a for a in arguments]
    reduced.append({"directory": entry["directory"], "file": entry["file"],
                    "arguments": without_outside_includes(arguments)})

for name, entries in (("tidy", own), ("cppcheck", reduced)):
    os.makedirs(os.path.join(work, name))
    with open(os.path.join(work, name, "compile_commands.json"), "w") as out:
        json.dump(entries, out, indent=1)
print(f"{len(own)} source files", file=sys.stderr)
EOF

findings=0

if "$tidy"; then
  start=$SECONDS
  # clang-tidy prints how many warnings it left unshown (the system's headers'); keep only the
  # diagnostics.
  tidy_status=0
  python3 scripts/lint_cached.py tidy "$work/tidy" . "$lint_cache" "$jobs" \
    >"$work/tidy.out" 2>"$work/tidy.err" || tidy_status=$?
  grep -v -e '^[0-9]* warnings\? generated\.$' -e '^$' "$work/tidy.out" "$work/tidy.err" \
    --no-filename >"$work/tidy.txt" || true
  cat "$work/tidy.txt"
  # A finding in a header shows once for every file that includes it; it counts once.
  tidy_count=$({ grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' "$work/tidy.txt" || true; } \
    | sort -u | wc -l)
  echo "clang-tidy: $tidy_count findings in $((SECONDS - start)) s"
  if [[ "$tidy_status" -ne 0 && "$tidy_count" -eq 0 ]]; then
    echo "clang-tidy failed (exit status $tidy_status)"
    tidy_count=1
  fi
  findings=$((findings + tidy_count))
fi

start=$SECONDS
# warning, performance and portability are the groups that find faults; style is mostly
# readability advice. System headers are not given to cppcheck on purpose (see above), so
# missingIncludeSystem would only report that.
cppcheck_status=0
python3 scripts/lint_cached.py cppcheck "$work/cppcheck" . "$lint_cache" "$jobs" -q \
  --std=c++20 --library=qt --enable=warning,performance,portability \
  --inline-suppr --suppress=missingIncludeSystem --error-exitcode=1 \
  --template='{file}:{line}:{column}: {severity}: {message} [{id}]\n{code}' \
  >"$work/cppcheck.txt" 2>&1 || cppcheck_status=$?
cat "$work/cppcheck.txt"
cppcheck_count=$(grep -cE '^[^ ]+:[0-9]+:[0-9]+: [a-z]+: ' "$work/cppcheck.txt" || true)
echo "cppcheck: $cppcheck_count findings in $((SECONDS - start)) s"
if [[ "$cppcheck_status" -ne 0 && "$cppcheck_count" -eq 0 ]]; then
  echo "cppcheck failed (exit status $cppcheck_status)"
  cppcheck_count=1
fi
findings=$((findings + cppcheck_count))

# Layout: every C++ file of the project (tracked or new) that clang-format, with the settings
# in .clang-format, would change.
start=$SECONDS
format_count=0
while IFS= read -r file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "$file: not formatted (clang-format -i $file)"
    format_count=$((format_count + 1))
  fi
done < <(git ls-files --cached --others --exclude-standard -- "${paths[@]}" | grep -E '\.(cpp|h)$')
echo "clang-format: $format_count files not formatted in $((SECONDS - start)) s"
findings=$((findings + format_count))

if [[ "$findings" -ne 0 ]]; then
  echo "lint: $findings findings; mend each, or silence it at its line with the reason"
  exit 1
fi
