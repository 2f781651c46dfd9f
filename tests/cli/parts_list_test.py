#!/usr/bin/env python3
"""kelvoran design --bom - read by Python's csv module and held against the
design's --json: every part of the circuit as advised, once, with the ratings
the design check asks for.

usage: parts_list_test.py KELVORAN_BINARY
"""
import csv
import io
import json
import re
import subprocess
import sys
import unittest

BINARY = ""

# Both forms, with and without the base remedy, film and electrolytic C1, R2
# within 1/4 W, above it and past every common rating, the three series.
DESIGNS = [
    ["n", "12", "1ms", "5"],
    ["n", "3", "100us", "10"],
    ["p", "-80", "1", "5"],
    ["p", "-12", "100", "1"],
    ["p", "-63.59", "26.9", "5"],
    ["n", "40", "1ns"],
    ["p", "-24", "1us", "10"],
]

HEADER = ["Reference", "Part or value", "Tolerance", "Rating", "Quantity"]
PREFIXES = {"p": 1e-12, "n": 1e-9, "µ": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6}
WATTS = {"1/8 W": 0.125, "1/4 W": 0.25, "1/2 W": 0.5}


def design_output(arguments):
    result = subprocess.run([BINARY, "design", *arguments], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{arguments}: exit {result.returncode}: {result.stderr}")
    return result.stdout


def value(text, unit):
    match = re.fullmatch(r"([\d.]+) ([pnµmkM]?)" + unit, text)
    if not match:
        raise AssertionError(f"not a value in {unit}: {text!r}")
    return float(match.group(1)) * PREFIXES[match.group(2)]


def watts(text):
    return WATTS[text] if text in WATTS else value(text, "W")


class PartsListTest(unittest.TestCase):
    def test_every_part_of_the_advised_circuit_once_with_the_checks_ratings(self):
        for arguments in DESIGNS:
            with self.subTest(design=" ".join(arguments)):
                self.check(arguments)

    def check(self, arguments):
        rows = list(csv.reader(io.StringIO(design_output([*arguments, "--bom", "-"]),
                                           newline="")))
        design = json.loads(design_output([*arguments, "--json"]))
        self.assertEqual(rows[0], HEADER)
        parts = {part["name"]: part for part in design["parts"]}
        findings = {finding["kind"]: finding for finding in design["findings"]}
        remedy = design["advice"]["base_diode"] is not None

        by_reference = {}
        for row in rows[1:]:
            references = row[0].split()
            self.assertEqual(int(row[4]), len(references), row)
            for reference in references:
                self.assertNotIn(reference, by_reference, "each part once")
                by_reference[reference] = row
        expected = {"Q1", "Q2", "R1", "R2", "R3", "R4", "C1"} | ({"RBE", "DB"} if remedy else set())
        self.assertEqual(set(by_reference), expected)

        tolerance = f"{design['inputs']['series_percent']:g} %"
        for name in ("Q1", "Q2"):
            advised = design["advice"]["transistor"] or parts[name]["part"]
            self.assertEqual(by_reference[name][1], advised)
        for name in ("R1", "R2", "R3", "R4"):
            row = by_reference[name]
            self.assertAlmostEqual(value(row[1], "Ω"), parts[name]["ohms"], delta=1e-6 * parts[name]["ohms"])
            self.assertEqual(row[2], tolerance)
        for name in ("R1", "R3", "R4"):
            self.assertEqual(by_reference[name][3], "1/4 W")
        # R2's rating takes its rest power, or its heating over a long pulse.
        power = findings.get("power") or findings.get("pulse_power")
        r2_rating = by_reference["R2"][3]
        if power is None:
            self.assertEqual(r2_rating, "1/4 W")
        elif power["limit"] == 0:
            self.assertEqual(r2_rating, "over 50 W")
        else:
            self.assertEqual(watts(r2_rating), power["limit"])
            self.assertGreaterEqual(watts(r2_rating), power["figure"])

        c1 = by_reference["C1"]
        self.assertAlmostEqual(value(c1[1], "F"), parts["C1"]["farads"], delta=1e-9 * parts["C1"]["farads"])
        volts = value(c1[3].split(" ", 2)[0] + " V", "V")
        self.assertGreater(volts, abs(design["supply_volts"]), "C1 rated above the supply")
        self.assertEqual(volts, findings["working_voltage"]["limit"], "C1 rated as the check says")
        # Film up to a microfarad, from ten a bipolar electrolytic: the circuit
        # reverses C1 at the end of every pulse, so no end is marked +.
        self.assertEqual("bipolar electrolytic" in c1[3], parts["C1"]["farads"] >= 1e-5)
        self.assertNotIn("+ to", c1[3])
        leakage = findings.get("leakage")
        self.assertEqual("leakage under" in c1[3], leakage is not None)
        if leakage is not None:
            allowed = value(c1[3].split("leakage under ")[1], "A")
            self.assertAlmostEqual(allowed, leakage["limit"], delta=0.01 * leakage["limit"])
        if remedy:
            self.assertEqual(by_reference["DB"][1], "1N4148")
            self.assertAlmostEqual(value(by_reference["RBE"][1], "Ω"),
                                   design["advice"]["base_emitter_ohms"], delta=1)


def main():
    global BINARY
    BINARY = sys.argv[1]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(PartsListTest)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
