#!/usr/bin/env python3
"""Lists every include in src/ that goes against the layers and fails if any.

Each file of src/ belongs to the first layer whose pattern matches its path
inside src/; it may include files of its own layer and of the layers that
layer lists, nothing else. Includes of headers outside src/ (the standard
library, generated headers) are not checked.

    tools/check_layers.py [SOURCE_FOLDER]     (default: the tree's src/)
"""
import pathlib
import re
import sys

# name, path pattern inside src/, the layers it may include
LAYERS = [
    ("entry point", r"main/", ["command line", "cycle", "terminal graphics", "terminal", "browser page", "platform"]),
    ("command line", r"cli/", ["kicad schematic", "reports", "simulation", "stages", "design record", "quantity text", "console",
                               "terminal", "png", "platform"]),
    ("cycle", r"driver/", ["title", "entry", "design", "design screen", "design record", "console", "platform"]),
    ("kicad schematic", r"kicad/", ["reports", "simulation", "design", "design record", "quantity text",
                                    "platform"]),
    ("reports", r"reports/", ["simulation", "design screen", "design", "design record", "quantity text", "console",
                              "platform"]),
    ("simulation", r"simulation/", ["design", "design record", "quantity text", "png", "platform"]),
    ("design screen", r"design_screen/", ["design", "design record", "console", "platform"]),
    ("title", r"title/", ["design record", "console", "platform"]),
    ("entry", r"entry/", ["design record", "console", "platform"]),
    ("design", r"design/", ["design record", "quantity text", "console", "platform"]),
    ("design record", r"design_record/", ["platform"]),
    ("quantity text", r"quantity_text/", []),
    ("console", r"console/", ["platform"]),
    ("terminal graphics", r"platform/terminal_graphics/", ["terminal", "png", "platform"]),
    ("terminal", r"platform/terminal/", ["platform"]),
    ("png", r"platform/png/", ["platform"]),
    ("browser page", r"platform/browser/page/", ["reports", "simulation", "design", "design record", "browser",
                                                 "platform"]),
    ("browser", r"platform/browser/", ["platform"]),
    ("platform", r"platform/[^/]+$", []),
]
# "stages" stands for every stage of the design cycle.
STAGES = ["title", "entry", "design", "design screen"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    for name, pattern, _ in LAYERS:
        if re.match(pattern, path):
            return name
    return None


def allowed(name):
    for layer, _, may_include in LAYERS:
        if layer == name:
            expanded = set()
            for other in may_include:
                expanded.update(STAGES if other == "stages" else [other])
            return expanded | {name}
    return set()


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    offending = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        path = source.relative_to(root).as_posix()
        here = layer_of(path)
        if here is None:
            offending.append(f"{path}: belongs to no layer")
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or not (root / match.group(1)).is_file():
                continue
            there = layer_of(match.group(1))
            if there not in allowed(here):
                offending.append(f"{path}:{number}: {here} includes {match.group(1)} ({there})")
    for line in offending:
        print(line)
    if offending:
        print(f"{len(offending)} includes go against the layers (tools/check_layers.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
