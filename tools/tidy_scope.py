#!/usr/bin/env python3
"""Prints the path patterns CI hands run-clang-tidy, one a line: every source
of src/ and tools/ always; of tests/ and bench/ only those a change can give a
new finding.

A test or benchmark is tidied when it changed or a header it includes, at any
depth, changed. Every one of them is tidied when .clang-tidy or a CMake file
changed, or when there is nothing to compare with (a clone of one commit).

The change is what the working tree holds beyond BASE. Without BASE it is the
merge base with main (or origin/main) where HEAD is ahead of it, otherwise the
previous commit: a clone of main checks its last commit.

    tools/tidy_scope.py [BASE]
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ALWAYS = ("src", "tools")
BY_CHANGE = ("tests", "bench")
INCLUDE_FOLDERS = ("src", "tests")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def git(*arguments):
    result = subprocess.run(["git", "-C", str(ROOT), *arguments], capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def base_commit():
    if len(sys.argv) > 1:
        return sys.argv[1]
    head = git("rev-parse", "HEAD")
    for branch in ("main", "origin/main"):
        fork = git("merge-base", "HEAD", branch)
        if fork and fork != head:
            return fork
    return git("rev-parse", "--verify", "-q", "HEAD~1")


def changed_files(base):
    changed = set(git("diff", "--name-only", base).splitlines())
    changed.update(git("ls-files", "--others", "--exclude-standard").splitlines())
    return {path for path in changed if path}


def includes_of(path):
    """The tree's files a source includes, as paths from the root."""
    found = set()
    for name in INCLUDE.findall((ROOT / path).read_text(errors="replace")):
        for folder in (pathlib.PurePosixPath(path).parent, *INCLUDE_FOLDERS):
            candidate = pathlib.PurePosixPath(folder) / name
            if (ROOT / candidate).is_file():
                found.add(candidate.as_posix())
                break
    return found


def reaches_changed(path, changed, graph, seen):
    if path in changed:
        return True
    if path in seen:
        return False
    seen.add(path)
    if path not in graph:
        graph[path] = includes_of(path)
    return any(reaches_changed(header, changed, graph, seen) for header in graph[path])


def main():
    patterns = [f"^{re.escape(str(ROOT / folder))}/" for folder in ALWAYS]
    base = base_commit()
    changed = changed_files(base) if base else None
    everything = changed is None or any(
        path == ".clang-tidy" or path.endswith("CMakeLists.txt") or path.endswith(".cmake") for path in changed)
    if everything:
        patterns += [f"^{re.escape(str(ROOT / folder))}/" for folder in BY_CHANGE]
    else:
        graph = {}
        for folder in BY_CHANGE:
            for source in sorted((ROOT / folder).rglob("*.cpp")):
                path = source.relative_to(ROOT).as_posix()
                if reaches_changed(path, changed, graph, set()):
                    patterns.append(f"^{re.escape(str(source))}$")
    print("\n".join(patterns))
    return 0


if __name__ == "__main__":
    sys.exit(main())
