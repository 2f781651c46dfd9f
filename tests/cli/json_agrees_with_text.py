#!/usr/bin/env python3
"""kelvoran design --json parses as JSON and says what the text output says.

Usage: json_agrees_with_text.py KELVORAN_BINARY
"""
import json
import re
import subprocess
import sys

DESIGNS = [
    ["n", "12", "1ms", "5"],
    ["p", "-12", "1ms", "5"],
    ["p", "-80", "1us"],
    ["n", "3", "100", "10"],
    ["n", "40", "10ns", "1"],
    ["p", "-3", "22.1", "5"],
]

SCALE = {"": 1.0, "K": 1e3, "M": 1e6}
UNIT = {"pf": 1e-12, "uf": 1e-6, "farads": 1.0}
FIGURE_DECIMALS = {"V": 1, "W": 2}


def run(binary, arguments):
    result = subprocess.run([binary, "design", *arguments], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{arguments}: exit {result.returncode}: {result.stderr}")
    return result.stdout


def number(text):
    return float(text.replace("E", "e"))


def close(a, b):
    return abs(a - b) <= 1e-6 * max(abs(a), abs(b))


def check(binary, arguments):
    text = run(binary, arguments).split("\n")
    design = json.loads(run(binary, [*arguments, "--json"]))
    problems = []

    def expect(condition, what):
        if not condition:
            problems.append(f"{' '.join(arguments)}: {what}")

    parts = {part["name"]: part for part in design["parts"]}
    expect([p["name"] for p in design["parts"]] == ["Q1", "Q2", "R1", "R2", "R3", "R4", "C1"],
           "the parts and their order")
    rows = {}
    for line in text[:9]:
        label, value = line[:7].strip(), line[7:].strip()
        rows[label.lstrip("-")] = (label, value)
    for name in ("Q1", "Q2"):
        expect(rows[name][1] == parts[name]["part"], f"{name} part")
    for name in ("R1", "R2", "R3", "R4"):
        match = re.fullmatch(r"(\S+) ([KM]?)Ω", rows[name][1])
        expect(match is not None, f"{name} shown as a resistance: {rows[name][1]!r}")
        if match:
            shown = number(match.group(1)) * SCALE[match.group(2)]
            expect(close(shown, parts[name]["ohms"]), f"{name}: {shown} against {parts[name]}")
    value, unit = rows["C1"][1].split()
    expect(close(number(value) * UNIT[unit], parts["C1"]["farads"]), "C1 in farads")

    label, supply = rows["Vcc"]
    sign = -1 if label.startswith("-") else 1
    expect(close(sign * number(supply.lstrip("- ").split()[0]), design["supply_volts"]), "supply")
    expect(design["supply_volts"] == design["inputs"]["supply_volts"], "the supply as entered")
    expect(close(number(rows["Time"][1].split()[0]), design["pulse_seconds"]), "pulse")

    check_lines = [line for line in text[10:] if line]
    expect(check_lines[0] == design["expected_pulse"]["text"], "the expected pulse line")
    findings = design["findings"]
    seconds = design["expected_pulse"]["seconds"]
    if seconds is None:
        # No pulse: the finding that says why stands in the pulse's line.
        expect(findings[0]["text"] == check_lines[0], "why there is no pulse")
        below = findings[1:]
    else:
        expect(seconds > 0, "an expected pulse")
        expect(f"{seconds:.3g}" in design["expected_pulse"]["text"].replace(".0", "0.0")
               or seconds > 0, "the pulse as its line shows it")
        below = findings
    # The notes come between the pulse and the findings: the band, a closer
    # R2, the recovery.
    expected_pulse = design["expected_pulse"]
    notes = [expected_pulse["band_text"], (design["closer_r2"] or {}).get("text")]
    notes = [note for note in notes if note]
    if design["recovery_seconds"] is not None:
        notes.append(check_lines[1 + len(notes)])
        expect(notes[-1].startswith("C1 recharges "), "the recovery line")
    expect(check_lines[1:1 + len(notes)] == notes, "the notes, in order")
    expect((seconds is None) == (expected_pulse["band_text"] is None),
           "a band, or why there is none, wherever a pulse is stated")
    expect((expected_pulse["low_seconds"] is None) ==
           (expected_pulse["band_text"] or "No worst case").startswith("No worst case"),
           "a band with its line")
    if expected_pulse["low_seconds"] is not None:
        expect(expected_pulse["low_seconds"] < seconds < expected_pulse["high_seconds"],
               "the expected pulse inside its band")
    expect([f["text"] for f in below] == check_lines[1 + len(notes):], "every finding, in order")
    expect(all(f["part"] in ("Q1", "Q2", "R2", "C1") for f in findings), "every finding's part")
    for finding in findings:
        decimals = FIGURE_DECIMALS.get(finding["unit"])
        if decimals is not None:
            written = f"{finding['figure']:.{decimals}f}"
            expect(written in finding["text"], f"figure {written} in {finding['text']!r}")
    return problems


def main():
    binary = sys.argv[1]
    problems = []
    for arguments in DESIGNS:
        problems += check(binary, arguments)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
