#!/usr/bin/env python3
"""kelvoran design ... --kicad FILE, read back without KiCad: every pin
placed and joined by KiCad's rules, the nets held against the program's
--netlist, the fields against its --bom. The check must also catch a wrong
value, a wrong pin order and a wire end 1.27 mm off, which are put into a
good file here.

usage: schematic_nets_test.py KELVORAN_BINARY WORK_FOLDER
"""
import csv
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schematic_nets  # noqa: E402

BINARY = ""
WORK = pathlib.Path()

# Both forms, with and without the base remedy, film and electrolytic C1, the
# metal-can transistor of the lowest supply, R2 above 1/4 W, and the circuit
# exactly as computed.
DESIGNS = [
    ["n", "12", "1ms", "5"],
    ["p", "-12", "100", "1"],
    ["n", "3", "10us", "10"],
    ["p", "-80", "1", "5"],
    ["n", "40", "1us", "5"],
    ["n", "12", "1ms", "5", "--as-computed"],
    ["p", "-5", "10ms", "--as-computed"],
]


def run(arguments, cwd=None, check=True):
    result = subprocess.run([BINARY, "design", *arguments], capture_output=True, cwd=cwd,
                            stdin=subprocess.DEVNULL, check=False)
    if check and result.returncode != 0:
        raise AssertionError(f"{arguments}: exit {result.returncode}: {result.stderr.decode()}")
    return result


def leakage(element):
    """What the netlist adds to model an electrolytic, and no schematic holds."""
    return element.name.upper() == "RLEAK"


def parts_list(arguments):
    """The parts list of the circuit the arguments draw."""
    advised = [a for a in arguments if a != "--as-computed"]
    parts = run([*advised, "--bom", "-"]).stdout.decode()
    if advised == arguments:
        return parts
    # The parts list is of the circuit as advised: as computed, the
    # transistor is the chosen one and there is no remedy.
    chosen = re.search(r"^Q1 +(\S+)", run(advised).stdout.decode(), re.M).group(1)
    rows = list(csv.reader(io.StringIO(parts, newline="")))
    kept = [rows[0]]
    for row in rows[1:]:
        if row[0] in ("RBE", "DB"):
            continue
        if row[0] == "Q1 Q2":
            row[1] = chosen
            row[3] = re.sub(r"Vceo \d+ V", "", row[3])
        kept.append(row)
    out = io.StringIO()
    csv.writer(out, lineterminator="\r\n").writerows(kept)
    return out.getvalue()


def problems(schematic_text, netlist_text, parts_list_csv, as_computed=False):
    """What is wrong with the schematic against the netlist and the parts list
    (as computed, the parts list of parts_list, which cannot name the chosen
    transistor's Vceo)."""
    found = []
    schematic = schematic_nets.Schematic(schematic_text)
    differs = schematic_nets.same_circuit(
        schematic.spice_elements(),
        schematic_nets.spice_elements(netlist_text, leave_out=leakage))
    if differs:
        found.append("not the netlist's circuit: " + differs)
    rows = list(csv.reader(io.StringIO(parts_list_csv, newline="")))[1:]
    listed = {reference: row for row in rows for reference in row[0].split()}
    bought = set()
    for part in schematic.parts:
        if part.reference.startswith("#"):
            continue
        name = part.fields.get("Kelvoran name")
        if not part.in_bom:
            if part.on_board:
                found.append(f"{part.reference} is for the simulation but placed on the board")
            continue
        row = listed.get(name)
        if row is None:
            found.append(f"{part.reference} ({name}) is not in the parts list")
            continue
        bought.add(name)
        if (part.value, part.fields.get("Tolerance", ""), part.fields.get("Rating")) != tuple(row[1:4]):
            found.append(f"{part.reference}: {part.value!r} {part.fields.get('Rating')!r} against {row}")
        unit = {"R": "Ω", "C": "F"}.get(part.fields["Spice_Primitive"])
        if unit and not schematic_nets.same_value(
                schematic_nets.si_value(part.value, unit),
                schematic_nets.spice_number(part.fields["Spice_Model"])):
            found.append(f"{part.reference} shows {part.value} but simulates {part.fields['Spice_Model']}")
        # An electrolytic's can may be larger than any footprint of KiCad's
        # library (the KiCad test holds C1's against the library); every
        # other part has one.
        footprint = part.fields.get("Footprint", "")
        too_large = footprint == "" and "electrolytic" in part.fields.get("Rating", "")
        if not re.fullmatch(r"[\w.-]+:[\w.-]+", footprint) and not too_large:
            found.append(f"{part.reference} has no footprint")
        if part.reference[-1] == "?":
            found.append(f"{part.reference} is not annotated")
    if bought != set(listed):
        found.append(f"parts list {sorted(listed)} against the sheet's {sorted(bought)}")
    if as_computed:
        found = [f for f in found if not re.match(r"Q\d: .*Vceo", f)]
    return found


class SchematicNetsTest(unittest.TestCase):
    def design_files(self, arguments, folder):
        folder.mkdir(parents=True, exist_ok=True)
        schematic = folder / "design.kicad_sch"
        netlist = folder / "design.cir"
        run([*arguments, "--kicad", str(schematic), "--netlist", str(netlist)])
        return schematic.read_text(encoding="utf-8"), netlist.read_text(), parts_list(arguments)

    def test_every_design_is_the_netlists_circuit_with_the_parts_lists_fields(self):
        for arguments in DESIGNS:
            with self.subTest(design=" ".join(arguments)):
                text, netlist, parts = self.design_files(arguments, WORK / "-".join(arguments))
                self.assertEqual(problems(text, netlist, parts, "--as-computed" in arguments), [])

    def test_an_electrolytic_is_the_bipolar_one_the_parts_list_names(self):
        # The circuit reverses C1 at the end of every pulse: no end is marked +.
        for arguments in (["p", "-12", "100", "1"], ["n", "12", "10", "5"]):
            with self.subTest(design=" ".join(arguments)):
                text, _, parts = self.design_files(arguments, WORK / ("polarity-" + arguments[0]))
                schematic = schematic_nets.Schematic(text)
                by_name = {part.fields.get("Kelvoran name"): part for part in schematic.parts}
                self.assertEqual(by_name["C1"].lib_id, "kelvoran:C")
                self.assertIn("bipolar electrolytic", parts)
                self.assertNotIn("+ to", parts)

    def test_the_title_block_holds_the_inputs_and_the_checks_pulse_as_the_text_does(self):
        # A band, none below 10 us, an uncertain pulse, and the longest pulse.
        for arguments in (["n", "12", "1ms", "5"], ["n", "3", "10us", "5"],
                          ["n", "33.95", "27000", "5"], ["p", "-80", "10000", "5"]):
            with self.subTest(design=" ".join(arguments)):
                shown = run(arguments).stdout.decode().splitlines()
                pulse_line = shown[shown.index("") + 1]
                band = [line for line in shown if re.match(r"(No w|W)orst case", line)]
                text, _, _ = self.design_files(arguments, WORK / ("title-" + "-".join(arguments)))
                title_block = schematic_nets.Schematic(text).title_block
                comments = {int(c[1]): c[2] for c in schematic_nets.children(title_block, "comment")}
                # KiCad's page shows comments 4 to 1 downwards.
                lines = [comments[n] for n in (4, 3, 2, 1) if comments.get(n)]
                self.assertEqual(lines[1:-1], [pulse_line, *band])
                self.assertRegex(lines[-1], r"^Built as the design check advises")
                # The inputs as asked; the pulse in seconds or parts of one,
                # as the text's Time and band lines write it.
                time = re.search(r"^Time +(\S+) Sec", "\n".join(shown), re.M).group(1)
                inputs = re.fullmatch(r"(NPN|PNP), supply (\S+) V, pulse ([\d.]+) ?([mµ]?)s, "
                                      r"5 % resistors \(E24\)", lines[0])
                self.assertIsNotNone(inputs, lines[0])
                seconds = float(inputs.group(3)) * {"": 1, "m": 1e-3, "µ": 1e-6}[inputs.group(4)]
                self.assertEqual(inputs.group(1), {"n": "NPN", "p": "PNP"}[arguments[0]])
                self.assertEqual(float(inputs.group(2)), float(arguments[1]))
                self.assertAlmostEqual(seconds, float(time), delta=1e-9 * float(time))

    def test_a_wrong_value_pin_order_or_wire_end_is_caught(self):
        text, netlist, parts = self.design_files(["n", "12", "1ms", "5"], WORK / "faults")
        self.assertEqual(problems(text, netlist, parts), [])
        # The rail's first wire, from the rail symbol.
        wire = re.search(r"\(wire\s+\(pts \(xy ([\d.]+) ([\d.]+)\)", text)
        moved = f"(wire (pts (xy {float(wire.group(1)) + 1.27:g} {wire.group(2)})"
        faults = {
            "a wrong simulated value": text.replace('"Spice_Model" "15000"', '"Spice_Model" "16000"', 1),
            "a wrong shown value": text.replace('"Value" "15 kΩ"', '"Value" "16 kΩ"', 1),
            "a wrong pin order": text.replace('"Spice_Node_Sequence" "3 2 1"',
                                              '"Spice_Node_Sequence" "1 2 3"', 1),
            "a symbol's pins swapped": re.sub(r'(\(symbol "Q_NPN_1_1".*?)\(number "1"(.*?)\(number "3"',
                                              r'\1(number "3"\2(number "1"', text, count=1, flags=re.S),
            "a wire end 1.27 mm off": text[:wire.start()] + moved + text[wire.end():],
        }
        for fault, changed in faults.items():
            with self.subTest(fault=fault):
                self.assertNotEqual(changed, text, "the fault was put in")
                self.assertNotEqual(problems(changed, netlist, parts), [])
        with self.assertRaisesRegex(ValueError, "missing from lib_symbols"):
            schematic_nets.Schematic(text.replace('(lib_id "kelvoran:R")', '(lib_id "kelvoran:R_Small")', 1))

    def test_standard_output_is_the_file_alone(self):
        folder = WORK / "standard-output"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        printed = run(["p", "-12", "1ms", "5", "--kicad", "-"], cwd=folder).stdout
        self.assertEqual(list(folder.iterdir()), [], "nothing beside standard output")
        run(["p", "-12", "1ms", "5", "--kicad", "pnp.kicad_sch"], cwd=folder)
        self.assertEqual(printed, (folder / "pnp.kicad_sch").read_bytes())

    def test_the_library_goes_beside_it_and_a_table_there_keeps_its_entries(self):
        folder = WORK / "companions"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        theirs = '(sym_lib_table\n  (lib (name "mine")(type "KiCad")(uri "/x/mine.kicad_sym")(options "")(descr ""))\n)\n'
        (folder / "sym-lib-table").write_text(theirs)
        run(["n", "12", "1ms", "--kicad", str(folder / "a.kicad_sch")])
        table = (folder / "sym-lib-table").read_text()
        self.assertIn('(name "mine")', table)
        self.assertIn('(name "kelvoran")(type "KiCad")(uri "${KIPRJMOD}/kelvoran.kicad_sym")'.replace(")(", ") ("),
                      table)
        schematic_nets.parse(table)
        library = schematic_nets.parse((folder / "kelvoran.kicad_sym").read_text())
        self.assertEqual(library[0], "kicad_symbol_lib")
        run(["n", "12", "1ms", "--kicad", str(folder / "b.kicad_sch")])
        self.assertEqual((folder / "sym-lib-table").read_text(), table, "the entry goes in once")

        # A table KiCad could not read is left alone, and so is everything else.
        (folder / "sym-lib-table").write_text("not a table\n")
        failed = run(["n", "12", "1ms", "--kicad", str(folder / "c.kicad_sch")], check=False)
        self.assertEqual(failed.returncode, 1)
        self.assertIn(b"sym-lib-table", failed.stderr)
        self.assertFalse((folder / "c.kicad_sch").exists())
        self.assertEqual((folder / "sym-lib-table").read_text(), "not a table\n")

    def test_a_name_that_is_no_schematic_is_refused(self):
        failed = run(["n", "12", "1ms", "--kicad", str(WORK / "design.sch")], check=False)
        self.assertEqual(failed.returncode, 2)
        self.assertIn(b".kicad_sch", failed.stderr)


def main():
    global BINARY, WORK
    BINARY, WORK = sys.argv[1], pathlib.Path(sys.argv[2])
    shutil.rmtree(WORK, ignore_errors=True)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(SchematicNetsTest)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
