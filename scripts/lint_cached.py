"""Runs clang-tidy or cppcheck over a compilation database, skipping the sources whose analysis
came out clean before with everything it depends on unchanged. Called by scripts/lint.sh.

    lint_cached.py tidy     DATABASE_DIR SOURCE_DIR CACHE_DIR JOBS
    lint_cached.py cppcheck DATABASE_DIR SOURCE_DIR CACHE_DIR JOBS CPPCHECK_OPTION...

Prints the tool's output for the sources it analysed, and the number of sources taken as clean
from the cache on standard error; exits with the tool's failing status, or 0.

A source's key is the hash of all that can change a finding in it: the tool's version, its
settings (every .clang-tidy from the source's folder up to the tree's root; cppcheck's
options), the compile command, and the content of the source and of every file it includes
(the list from the compiler's preprocessor, -M, system headers too). Paths under the tree are
taken relative to it, so that the same tree cloned elsewhere finds the same keys (for cppcheck,
not in a definition on the command line: see Keys.key). Only a clean
result is kept, an empty file named by the key: a source with a finding is analysed again on
every run, and its findings are printed every time.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

FINDING = re.compile(r"^(?P<file>[^ :]+):\d+:\d+: [a-z]+: ", re.MULTILINE)


def arguments_of(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def path_of(entry):
    return os.path.realpath(os.path.join(entry["directory"], entry["file"]))


class Keys:
    def __init__(self, source, tool_identity, relative_definitions):
        self.source = source
        self.tool_identity = tool_identity
        self.relative_definitions = relative_definitions

    def relative(self, text):
        return text.replace(self.source + "/", "<tree>/").replace(self.source, "<tree>")

    @staticmethod
    def listed(listing, directory):
        words = listing.replace("\\\n", " ").split()
        # The first word is the rule's target ("name.o:").
        return [os.path.realpath(os.path.join(directory, word)) for word in words[1:]]

    def dependencies(self, entry):
        """Every file the source includes, itself first, as the compiler's preprocessor finds
        them: from the build's own dependency file when it is newer than every file it names
        (a changed #include changes a file named there), otherwise from -M (-MG: a header not
        generated yet is listed, and hashed as missing)."""
        arguments = arguments_of(entry)
        if "-MF" in arguments[:-1]:
            depfile = os.path.join(entry["directory"], arguments[arguments.index("-MF") + 1])
            try:
                with open(depfile) as listing:
                    files = self.listed(listing.read(), entry["directory"])
                written = os.stat(depfile).st_mtime
                if files and all(os.stat(file).st_mtime <= written for file in files):
                    return files
            except FileNotFoundError:
                pass
        kept, skip = [], False
        for argument in arguments_of(entry):
            if skip:
                skip = False
            elif argument in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
            elif argument not in ("-c", "-MD", "-MMD"):
                kept.append(argument)
        listing = subprocess.run(kept + ["-M", "-MG"], cwd=entry["directory"], check=True,
                                 capture_output=True, text=True).stdout
        return self.listed(listing, entry["directory"])

    def settings_files(self, path):
        found, folder = [], os.path.dirname(path)
        while True:
            candidate = os.path.join(folder, ".clang-tidy")
            if os.path.isfile(candidate):
                found.append(candidate)
            if folder == self.source or folder == os.path.dirname(folder):
                return found
            folder = os.path.dirname(folder)

    def key(self, entry, settings_files):
        digest = hashlib.sha256()

        def add(label, data):
            data = data if isinstance(data, bytes) else data.encode()
            digest.update(f"{label} {len(data)}\n".encode())
            digest.update(data)

        add("tool", self.tool_identity)
        add("file", self.relative(path_of(entry)))
        add("directory", self.relative(os.path.realpath(entry["directory"])))
        # For cppcheck a definition keeps the tree's path as it is: cppcheck parses the command
        # line again, and a path in it has changed its findings (scripts/lint.sh runs it once
        # more from a folder named "x.3y"). clang-tidy takes a definition as the compiler does,
        # a string whose words no check reads; Qt Test puts the tree's path into every test's
        # definitions, which would otherwise keep each test out of the cache in a new clone.
        add("command", json.dumps([
            argument if argument.startswith("-D") and not self.relative_definitions
            else self.relative(argument) for argument in arguments_of(entry)]))
        for settings in settings_files:
            add("settings " + self.relative(settings), open(settings, "rb").read())
        dependencies = self.dependencies(entry)
        for dependency in dependencies:
            try:
                content = open(dependency, "rb").read()
            except FileNotFoundError:
                content = b"<missing>"
            add("include " + self.relative(dependency), content)
        return digest.hexdigest(), dependencies


def version(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def main():
    tool, database_dir, source, cache, jobs, *options = sys.argv[1:]
    source, jobs = os.path.realpath(source), int(jobs)
    entries = json.load(open(os.path.join(database_dir, "compile_commands.json")))
    if tool == "tidy":
        identity = version(["clang-tidy", "--version"])
    else:
        identity = version(["cppcheck", "--version"]) + "\n".join(options)
    keys = Keys(source, identity, relative_definitions=tool == "tidy")
    cache = os.path.join(cache, tool)
    os.makedirs(cache, exist_ok=True)

    def keyed(entry):
        settings = keys.settings_files(path_of(entry)) if tool == "tidy" else []
        return keys.key(entry, settings)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        keyed_entries = list(zip(entries, pool.map(keyed, entries)))
    todo = [(entry, key, dependencies) for entry, (key, dependencies) in keyed_entries
            if not os.path.exists(os.path.join(cache, key))]
    print(f"{tool}: {len(entries) - len(todo)} of {len(entries)} sources clean in the cache",
          file=sys.stderr)
    if not todo:
        return 0

    def remember(key):
        with open(os.path.join(cache, key), "w"):
            pass

    status = 0
    if tool == "tidy":
        def tidy(entry):
            return subprocess.run(["clang-tidy", "-p", database_dir, "-quiet", path_of(entry)],
                                  capture_output=True, text=True)

        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for (entry, key, _), result in zip(todo, pool.map(tidy, [e for e, _, _ in todo])):
                output = result.stdout + result.stderr
                sys.stdout.write(output)
                if result.returncode == 0 and not FINDING.search(output):
                    remember(key)
                else:
                    status = status or result.returncode or 1
        return status

    # cppcheck once over the sources to analyse, as many at a time as there are jobs. A finding
    # in a header keeps every source that includes it out of the cache.
    subset = os.path.join(cache, f"todo-{os.getpid()}.json")
    try:
        with open(subset, "w") as out:
            json.dump([entry for entry, _, _ in todo], out)
        result = subprocess.run(["cppcheck", f"--project={subset}", "-j", str(jobs), *options],
                                capture_output=True, text=True)
    finally:
        os.remove(subset)
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    found_in = {os.path.realpath(os.path.join(source, match["file"]))
                for match in FINDING.finditer(result.stdout + result.stderr)}
    if result.returncode == 0 and found_in:
        status = 1
    for _, key, dependencies in todo:
        if result.returncode == 0 and not found_in.intersection(dependencies):
            remember(key)
    return status or result.returncode


if __name__ == "__main__":
    sys.exit(main())
