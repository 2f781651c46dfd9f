#!/usr/bin/env python3
"""kelvoran design --simulate against ngspice run by hand on the same netlist,
and its timing diagram (--plot) as headless Chromium draws it.

usage: simulation_test.py KELVORAN_BINARY WORK_FOLDER

Needs ngspice and chromium on PATH; the netlists, ngspice's output and the
diagrams stay in WORK_FOLDER.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

BINARY = ""
WORK = ""

# Both forms and three decades of pulse.
DESIGNS = [
    ["n", "12", "1ms", "5"],
    ["n", "5", "47us", "1"],
    ["n", "24", "220ms", "10"],
    ["p", "-12", "330us", "5"],
    ["p", "-80", "1ms", "5"],
    ["p", "-5", "68ms", "1"],
]

PREFIXES = {"p": 1e-12, "n": 1e-9, "µ": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6}


def kelvoran(arguments, env=None):
    return subprocess.run([BINARY, "design", *arguments], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, check=False, env=env)


def design_output(arguments):
    result = kelvoran(arguments)
    if result.returncode != 0:
        raise AssertionError(f"{arguments}: exit {result.returncode}: {result.stderr}")
    return result.stdout


def ngspice_measures(netlist):
    """What `ngspice -b` prints for each .meas of the netlist."""
    result = subprocess.run(["ngspice", "-b", netlist], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, check=False)
    with open(netlist + ".log", "w", encoding="utf-8") as log:
        log.write(result.stdout + result.stderr)
    measures = {}
    for line in result.stdout.splitlines():
        match = re.match(r"^(\w+)\s+=\s+(\S+)", line)
        if match:
            measures[match.group(1)] = float(match.group(2))
    return measures


def quantity(text):
    """'1.10 ms' as 0.0011, with the number's precision as the second value."""
    match = re.fullmatch(r"(-?[\d.]+) ([pnµmkM]?)[A-Za-zΩ]+", text.strip())
    if not match:
        raise AssertionError(f"not a quantity: {text!r}")
    scale = PREFIXES[match.group(2)]
    digits = match.group(1)
    decimals = len(digits.split(".")[1]) if "." in digits else 0
    return float(digits) * scale, 0.5 * 10 ** -decimals * scale


def simulated_rows(text):
    """The rows of the simulation's table, by label, each a list of columns."""
    section = text.split("Simulated by ngspice", 1)[1].splitlines()[1:]
    rows = {}
    for line in section:
        columns = re.split(r" {2,}", line.strip())
        rows.setdefault(columns[0], columns[1:])
    return rows


def netlist_path(arguments, suffix=""):
    return os.path.join(WORK, "-".join(arguments).replace("/", "_") + suffix + ".cir")


class SimulateTest(unittest.TestCase):
    def test_pulse_is_ngspice_own_and_json_says_what_the_text_says(self):
        for arguments in DESIGNS:
            with self.subTest(design=" ".join(arguments)):
                netlist = netlist_path(arguments)
                design = json.loads(design_output([*arguments, "--simulate", "--json",
                                                   "--netlist", netlist]))
                simulation = design["simulation"]
                by_hand = ngspice_measures(netlist)["pulse_width"]
                self.assertAlmostEqual(simulation["pulse_seconds"] / by_hand, 1, delta=0.01)

                rows = simulated_rows(design_output([*arguments, "--simulate"]))
                self.assert_shown(rows["Pulse"][0], simulation["pulse_seconds"])
                self.assert_shown(rows["Pulse"][1], simulation["expected_pulse_seconds"])
                self.assertEqual(simulation["expected_pulse_seconds"],
                                 design["expected_pulse"]["seconds"])
                for transistor in simulation["transistors"]:
                    shown = rows[f"{transistor['name']} {transistor['part']}"]
                    for column, key in enumerate(["collector_emitter_peak_volts",
                                                  "collector_base_peak_volts",
                                                  "base_emitter_reverse_peak_volts",
                                                  "collector_peak_amperes"]):
                        self.assert_shown(shown[column], transistor[key])
                for resistor in simulation["resistors"]:
                    shown = rows[resistor["name"]]
                    self.assert_shown(shown[0], resistor["rest_watts"])
                    self.assert_shown(shown[1], resistor["peak_watts"])

    def assert_shown(self, shown, figure):
        value, precision = quantity(shown)
        if value == 0:
            self.assertLess(abs(figure), 1e-12, shown)
        else:
            self.assertLessEqual(abs(value - figure), precision * 1.001, f"{shown} for {figure}")

    def test_drawn_circuit_breaks_down_where_the_advised_one_times(self):
        arguments = ["p", "-80", "1ms", "5"]
        drawn = json.loads(design_output([*arguments, "--simulate", "--json", "--as-computed"]))
        advised = json.loads(design_output([*arguments, "--simulate", "--json"]))
        self.assertEqual(drawn["simulation"]["circuit"], "as computed")
        self.assertLess(drawn["simulation"]["pulse_seconds"], 0.5e-3)
        # Q2's base stops at its breakdown, a little past the rated 5 V.
        q2 = drawn["simulation"]["transistors"][1]
        self.assertGreater(q2["base_emitter_reverse_peak_volts"], 5)
        self.assertLess(q2["base_emitter_reverse_peak_volts"], 6)
        expected = advised["expected_pulse"]["seconds"]
        self.assertAlmostEqual(advised["simulation"]["pulse_seconds"] / expected, 1, delta=0.05)

        # The netlist itself breaks down the same way in ngspice run by hand.
        netlist = netlist_path(arguments, "-as-computed")
        design_output([*arguments, "--netlist", netlist, "--as-computed"])
        self.assertAlmostEqual(ngspice_measures(netlist)["pulse_width"],
                               drawn["simulation"]["pulse_seconds"], delta=1e-6)

    def test_a_circuit_that_does_not_time_has_no_simulated_pulse(self):
        arguments = ["n", "3", "1ns"]
        design = json.loads(design_output([*arguments, "--simulate", "--json"]))
        self.assertIsNone(design["simulation"]["pulse_seconds"])
        rows = simulated_rows(design_output([*arguments, "--simulate"]))
        self.assertEqual(rows["Pulse"][0], "none")

    def test_the_longest_pulses_simulate_to_their_end(self):
        # Hours into these runs the default tolerances asked ngspice for steps
        # finer than the time itself can hold, and the run stopped.
        for arguments in (["n", "33.95", "27000", "1"], ["n", "34.8", "33800", "10"],
                          ["n", "12", "44620", "10"]):
            with self.subTest(design=" ".join(arguments)):
                design = json.loads(design_output([*arguments, "--simulate", "--json"]))
                pulse = design["simulation"]["pulse_seconds"]
                self.assertAlmostEqual(pulse / float(arguments[2]), 1, delta=0.15)

    def test_worst_case_leakage_shortens_a_long_pulse(self):
        arguments = ["n", "12", "100", "5"]
        plain = json.loads(design_output([*arguments, "--simulate", "--json"]))
        leaky = json.loads(design_output([*arguments, "--simulate", "--json", "--leakage"]))
        self.assertTrue(leaky["simulation"]["worst_case_leakage"])
        share = leaky["simulation"]["pulse_seconds"] / plain["simulation"]["pulse_seconds"]
        self.assertTrue(0.15 < share < 0.75, share)

    def test_without_ngspice_it_names_the_package(self):
        empty = os.path.join(WORK, "no-programs")
        os.makedirs(empty, exist_ok=True)
        result = kelvoran(["n", "12", "1ms", "--simulate"], env={"PATH": empty})
        self.assertEqual(result.returncode, 1)
        self.assertIn("install the package 'ngspice'", result.stderr)
        self.assertEqual(result.stdout, "")


SVG = "{http://www.w3.org/2000/svg}"

# Measures the pulse's marking as Chromium lays the diagram out: the marker
# line's drawn extent in pixels, turned into seconds by the time axis the
# diagram states.
MEASURE_PAGE = """<!DOCTYPE html>
<html><body>%s<pre id="measured"></pre>
<script>
const marker = document.getElementById("pulse-marker").getBoundingClientRect();
const picture = document.querySelector("svg").getBoundingClientRect();
const axis = document.getElementById("time-axis").dataset;
const scale = picture.width / document.querySelector("svg").viewBox.baseVal.width;
const perSecond = parseFloat(axis.pixelsPerSecond) * scale;
document.getElementById("measured").textContent = JSON.stringify({
  seconds: marker.width / perSecond,
  start: (marker.left - picture.left - parseFloat(axis.zeroX) * scale) / perSecond,
});
</script></body></html>
"""


def measured_in_chromium(svg_file):
    with open(svg_file, encoding="utf-8") as svg:
        picture = re.sub(r"^<\?xml[^>]*>\s*", "", svg.read())
    page = svg_file + ".html"
    with open(page, "w", encoding="utf-8") as html:
        html.write(MEASURE_PAGE % picture)
    def run_chromium(*flags):
        return subprocess.run(["chromium", "--headless", "--disable-gpu", "--no-first-run",
                               "--disable-background-networking", "--disable-component-update",
                               "--disable-sync", *flags, "--dump-dom",
                               "file://" + os.path.abspath(page)],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              check=False, timeout=120)
    # Chromium's sandbox refuses to run as root, and as a user it needs user
    # namespaces that a container or a chroot may withhold: only then does
    # it run without one, on this local page.
    result = run_chromium("--no-sandbox") if os.geteuid() == 0 else run_chromium()
    if "No usable sandbox" in result.stderr:
        result = run_chromium("--no-sandbox")
    found = re.search(r'<pre id="measured">(.*?)</pre>', result.stdout)
    if not found:
        raise AssertionError(f"Chromium measured nothing: {result.stderr[-2000:]}")
    return json.loads(found.group(1))


class PlotTest(unittest.TestCase):
    def test_svg_shows_four_labelled_traces_and_marks_the_simulated_pulse(self):
        for arguments in (["n", "12", "1ms", "5"], ["p", "-80", "1ms", "5", "--as-computed"]):
            with self.subTest(design=" ".join(arguments)):
                svg = netlist_path(arguments).replace(".cir", ".svg")
                design = json.loads(design_output([*arguments, "--simulate", "--json",
                                                   "--plot", svg]))
                simulated = design["simulation"]["pulse_seconds"]
                root = ElementTree.parse(svg).getroot()  # well-formed, or this raises
                traces = [group for group in root.iter(SVG + "g")
                          if group.get("id", "").startswith("trace-")]
                self.assertEqual(len(traces), 4)
                for trace in traces:
                    texts = [text.text for text in trace.iter(SVG + "text")]
                    self.assertIn(trace.get("data-label"), texts)
                    self.assertTrue(any(text.endswith(" V") for text in texts), "volts labelled")
                    self.assertEqual(len(list(trace.iter(SVG + "polyline"))), 1)
                axis = next(g for g in root.iter(SVG + "g") if g.get("id") == "time-axis")
                self.assertIn("time after the trigger", " ".join(
                    text.text for text in axis.iter(SVG + "text")))

                measured = measured_in_chromium(svg)
                self.assertAlmostEqual(measured["seconds"] / simulated, 1, delta=0.01)
                # t = 0 at the trigger: the pulse starts within a few percent of it.
                self.assertLess(abs(measured["start"]), 0.05 * simulated)


def main():
    global BINARY, WORK
    BINARY, WORK = sys.argv[1], sys.argv[2]
    for program in ("ngspice", "chromium"):
        if shutil.which(program) is None:
            print(f"{program} is missing: run scripts/install-dependencies.sh --test",
                  file=sys.stderr)
            return 1
    os.makedirs(WORK, exist_ok=True)
    suite = unittest.TestSuite()
    for case in (SimulateTest, PlotTest):
        suite.addTests(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
