#!/usr/bin/env python3
"""The examples in the documents print what they show.

In the README and in docs/*.md, a code block whose lines start with "$ " holds
commands, each followed by the output it prints. Each command runs in bash
(with pipefail) in an empty folder, with the built kelvoran first on the
PATH, and must print on standard output exactly the lines that follow it.

Usage: doc_examples_test.py SOURCE_DIR KELVORAN_BINARY
"""
import os
import pathlib
import subprocess
import sys
import tempfile


def examples(document):
    """(line number, command, expected output) of every example in the document."""
    found = []
    in_code = False
    command = None
    for number, line in enumerate(document.read_text(encoding="utf-8").split("\n"), 1):
        if line.startswith("```"):
            if command is not None:
                found.append(command)
            in_code = not in_code
            command = None
            continue
        if not in_code:
            continue
        if line.startswith("$ "):
            if command is not None:
                found.append(command)
            command = (number, line[2:], [])
        elif command is not None:
            command[2].append(line)
    return found


def main():
    source = pathlib.Path(sys.argv[1])
    binary = pathlib.Path(sys.argv[2]).resolve()
    documents = [source / "README.md", *sorted((source / "docs").rglob("*.md"))]
    environment = dict(os.environ, PATH=f"{binary.parent}:{os.environ.get('PATH', '/usr/bin:/bin')}",
                       LC_ALL="C.UTF-8")
    failures = []
    count = 0
    for document in documents:
        for number, command, expected in examples(document):
            count += 1
            place = f"{document.relative_to(source)}:{number}: $ {command}"
            with tempfile.TemporaryDirectory() as folder:
                result = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=folder,
                                        env=environment, capture_output=True, text=True,
                                        stdin=subprocess.DEVNULL, check=False)
            printed = result.stdout.rstrip("\n").split("\n")
            if printed != expected:
                failures.append(f"{place}\n  shows:\n    " + "\n    ".join(expected) +
                                "\n  prints:\n    " + "\n    ".join(printed) +
                                f"\n  exit status {result.returncode}, standard error:\n"
                                f"    {result.stderr}")
    if count == 0:
        failures.append("no examples found")
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{count} examples, {len(failures)} failing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
