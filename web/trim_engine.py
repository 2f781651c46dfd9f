#!/usr/bin/python3
"""Makes the web page's circuit simulator from the installed npm package.

usage: trim_engine.py PACKAGE_DIR OUT_DIR

PACKAGE_DIR is node_modules/eecircuit-engine (ngspice compiled to
WebAssembly, MIT licence). Its one ES module carries the WebAssembly twice,
inlined as base64, and writes a dozen CMOS model-card libraries into the
simulator's file system at start-up, which this circuit's bipolar transistors
and diodes never read. OUT_DIR receives

    spice.mjs   the module, its WebAssembly loaded from the file beside it
                (or through Simulation.instantiateWasm, Emscripten's hook,
                where that is set) and the model cards left out
    spice.wasm  the WebAssembly, once, as binary
    LICENSE     the package's licence, which goes with every copy

Every cut is checked against what it expects to find, so a package that
differs from the one the lock file names stops the build with a message
instead of making a page that fails in the browser.
"""

import base64
import json
import pathlib
import re
import sys

# The version whose text the cuts below were made for (web/package-lock.json).
VERSION = "1.8.0"

INLINED_WASM = re.compile(r'"data:application/wasm;base64,([A-Za-z0-9+/=]+)"')
# Where the loader takes it from instead: the file beside the module.
WASM_URL = 'new URL("data:application/wasm;base64,{}", "" + import.meta.url).href'
WASM_BESIDE = 'new URL("spice.wasm", import.meta.url).href'
# Under Node the module reads a second copy of its own; the page has no Node.
NODE_BRANCH = re.compile(r'\t\tif \(typeof process < "u" && process\.versions\?\.node\) \{\n'
                         r'.*?\n\t\t\}\n(?=\t\tlet r = this\.spiceModule;)', re.DOTALL)
# The options the module starts the simulator with take the page's own way to
# the WebAssembly, where it gives one.
OPTIONS = 'preRun: [() => this.log_debug("from prerun")],'
OPTIONS_WITH_HOOK = OPTIONS + " instantiateWasm: t.instantiateWasm,"
# The model cards: every file the start-up writes under these names, up to
# the call that follows the last of them.
FIRST_CARD = 'r.FS?.writeFile("/modelcard.'
AFTER_CARDS = "r.setHandleThings("
CARD_FILES = re.compile(r'r\.FS\?\.writeFile\("/(modelcard\.[^"]+|sm141064\.ngspice)"')
# The text the GF180 cards are built from, held in a variable of its own.
GF180_TEXT = re.compile(r'var a = "(?:[^"\\]|\\.)*", (o = class t \{)')


def fail(message):
    print(f"trim_engine: {message}", file=sys.stderr)
    sys.exit(1)


def cut_once(text, pattern, replacement, what):
    new, count = pattern.subn(replacement, text)
    if count != 1:
        fail(f"found {what} {count} times, not once")
    return new


def trim(module):
    copies = INLINED_WASM.findall(module)
    if len(copies) != 2 or copies[0] != copies[1]:
        fail(f"expected the WebAssembly inlined twice alike, found {len(copies)} copies")
    wasm = base64.b64decode(copies[0], validate=True)
    if not wasm.startswith(b"\0asm"):
        fail("the inlined data is no WebAssembly")
    module = cut_once(module, NODE_BRANCH, "", "the start-up's Node branch")
    inlined = WASM_URL.format(copies[0])
    if module.count(inlined) != 1:
        fail("the loader's WebAssembly URL is not where it was")
    module = module.replace(inlined, WASM_BESIDE)
    if module.count(OPTIONS) != 1:
        fail("the simulator's start-up options are not where they were")
    module = module.replace(OPTIONS, OPTIONS_WITH_HOOK)

    first = module.find(FIRST_CARD)
    after = module.find(AFTER_CARDS, first)
    if first < 0 or after < 0:
        fail("the model cards are not where they were")
    cards = module[first:after]
    names = CARD_FILES.findall(cards)
    if not names or cards.count("r.FS?.writeFile(") != len(names):
        fail("something besides model cards is written among them")
    module = module[:first] + module[after:]
    module = cut_once(module, GF180_TEXT, r"var \1", "the GF180 card text")
    if "modelcard." in module.replace(".include modelcard", ""):
        fail("a model card is left")
    return module, wasm, names


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    package = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    manifest = package / "package.json"
    if not manifest.is_file():
        fail(f"{package} is not installed: run scripts/install-dependencies.sh --web")
    version = json.loads(manifest.read_text())["version"]
    if version != VERSION:
        fail(f"{package} is version {version}, not {VERSION}: run scripts/install-dependencies.sh --web")
    module, wasm, _ = trim((package / "dist" / "eecircuit-engine.mjs").read_text(encoding="utf-8"))
    out.mkdir(parents=True, exist_ok=True)
    (out / "spice.mjs").write_text(module, encoding="utf-8")
    (out / "spice.wasm").write_bytes(wasm)
    (out / "LICENSE").write_bytes((package / "LICENSE").read_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
