#!/usr/bin/env python3
"""Builds designs exactly as kelvoran's design check advises them, simulates
each with ngspice and reports every claim of the check that the simulation
does not bear out.

For each design it asks `kelvoran design ... --json --netlist` for the
advised circuit and `--as-computed` for the circuit as drawn, gives both
transistors' base-emitter junctions a breakdown at their rated Vebo (the
published models have none), and checks:

  pulse    where the check states a pulse, the advised circuit gives it
           within 5 %; where it states the worst-case pulse with C1's
           datasheet leakage, the leaking circuit gives that within 5 %
  ratings  every peak the advised circuit reaches above 90 % of a
           transistor's Vceo or Vcbo, above its Vebo or Ic max, and R2's
           rest dissipation above 1/4 W (or above the rating the check
           advises) is a finding of the check
  advice   the advice never makes things worse: where the circuit as drawn
           times (within 5 % of its own timing law) and the check advises
           another, the advised circuit times as the check says

Designs are random over the whole input domain (NPN 3 to 40 V, PNP -3 to
-80 V, 1 ns to 100 000 s log-uniform, tolerances 1, 5 and 10 %), or read from
a file of lines "TYPE VOLTS SECONDS TOLERANCE". Prints a table per decade of
pulse and every failing design; exits 1 when any claim fails.
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

PULSE_TOLERANCE = 0.05
RATING_MARGIN = 0.9
PLAIN_RESISTOR_WATTS = 0.25
# The circuit as drawn times by ln((2V - 0.75) / (V - 0.65)).
PLAIN_LAW = (0.75, 0.65)
# An electrolytic's datasheet leakage, 0.01 x C x V microamperes, is this
# many ohm-farads across it.
LEAKAGE_OHM_FARADS = 100
SIMULATION_SECONDS = 60
# The breakdown diode's forward conduction, steep and far below the
# junction's; ngspice may fail to step a long run with one of these, so a
# run that ends early is tried again with the next.
BREAKDOWN_MODELS = ["IS=1e-18 N=1.2", "IS=1e-20 N=1 NBV=3", "IS=1e-18 N=1"]


def random_designs(count, seed):
    rng = random.Random(seed)
    designs = []
    for _ in range(count):
        kind = rng.choice("NP")
        volts = rng.uniform(3, 40) if kind == "N" else -rng.uniform(3, 80)
        seconds = 10 ** rng.uniform(-9, 5)
        designs.append((kind, round(volts, 2), float("%.3g" % seconds), rng.choice([1, 5, 10])))
    return designs


def read_designs(path):
    designs = []
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.split("#", 1)[0].split()
            if line:
                designs.append((line[0], float(line[1]), float(line[2]), float(line[3])))
    return designs


def with_breakdown(netlist):
    """The netlist with a breakdown diode across each base-emitter junction at
    the part's rated Vebo (read from its vbe_max), where kelvoran did not put
    them in itself."""
    own = re.search(r"^(\.model DBE\S+ D\()IS=1e-20 ", netlist, re.M)
    if own:
        return netlist.replace(own.group(0), own.group(1) + BREAKDOWN_MODELS[0] + " ")
    vebo = float(re.search(r"vbe_max=(\S+)", netlist).group(1))
    pnp = " PNP(" in netlist
    q1_base = re.search(r"^Q1 \S+ (\S+) ", netlist, re.M).group(1)
    q2_base = re.search(r"^Q2 \S+ (\S+) ", netlist, re.M).group(1)
    lines = []
    for name, base in (("DZ1", q1_base), ("DZ2", q2_base)):
        # The diode conducts in reverse once the base is Vebo past the emitter;
        # its forward drop is far above the junction's, so it takes no base
        # current.
        lines.append(f"{name} 0 {base} DBREAK" if pnp else f"{name} {base} 0 DBREAK")
    lines.append(f".model DBREAK D({BREAKDOWN_MODELS[0]} BV={vebo} IBV=10u)")
    return netlist.replace("\n.end", "\n" + "\n".join(lines) + "\n.end")


def with_leakage(netlist, farads):
    return netlist.replace("\n.end", f"\nRLEAK c1 tn {LEAKAGE_OHM_FARADS / farads:g}\n.end")


def simulate(netlist, folder, name):
    # Gear integration first (the netlist's own), then the trapezoidal rule,
    # then each with looser limits, where no breakdown model lets one through.
    for method in ("method=gear", "method=trap", "method=gear abstol=1e-10",
                   "method=trap gmin=1e-10"):
        for model in BREAKDOWN_MODELS:
            attempt = netlist.replace(BREAKDOWN_MODELS[0], model).replace("method=gear", method)
            measures = simulate_once(attempt, folder, name)
            if "q1_ce_peak" in measures:
                return measures
    return measures


def simulate_once(netlist, folder, name):
    path = os.path.join(folder, name + ".cir")
    with open(path, "w", encoding="utf-8") as out:
        out.write(netlist)
    try:
        run = subprocess.run(["ngspice", "-b", path], capture_output=True, text=True,
                             timeout=SIMULATION_SECONDS)
        output = run.stdout
    except subprocess.TimeoutExpired:
        # A circuit the simulator cannot step through gives no pulse.
        output = f"no result in {SIMULATION_SECONDS} s\n"
    with open(path[:-4] + ".log", "w", encoding="utf-8") as log:
        log.write(output)
    measures = {}
    for line in output.splitlines():
        found = re.match(r"^(\w+)\s+=\s+(\S+)", line)
        if found:
            try:
                measures[found.group(1)] = float(found.group(2))
            except ValueError:
                pass
    return measures


def ratings_of(netlist):
    found = re.search(r"vce_max=(\S+) vbc_max=(\S+) vbe_max=(\S+) ic_max=(\S+)\)", netlist)
    return dict(zip(("vceo", "vcbo", "vebo", "ic"), map(float, found.groups())))


def part_value(report, name, unit):
    return next(part[unit] for part in report["parts"] if part["name"] == name)


def check_design(kelvoran, design, folder):
    kind, volts, seconds, tolerance = design
    tag = f"{kind}_{abs(volts):g}V_{seconds:g}s_{tolerance:g}pct"
    advised_path = os.path.join(folder, tag + "_advised_raw.cir")
    drawn_path = os.path.join(folder, tag + "_drawn_raw.cir")
    arguments = [kelvoran, "design", kind, f"{volts:g}", f"{seconds:g}", f"{tolerance:g}"]
    report = json.loads(subprocess.run(arguments + ["--json", "--netlist", advised_path],
                                       capture_output=True, text=True, check=True).stdout)
    subprocess.run(arguments + ["--as-computed", "--netlist", drawn_path], capture_output=True,
                   check=True)
    advised = with_breakdown(open(advised_path, encoding="utf-8").read())
    drawn = with_breakdown(open(drawn_path, encoding="utf-8").read())
    result = {"design": design, "report": report, "failures": []}
    failures = result["failures"]
    sim = simulate(advised, folder, tag + "_advised")
    result["sim"] = sim
    stated = report["expected_pulse"]["seconds"]
    pulse = sim.get("pulse_width")
    if stated is not None:
        if pulse is None or abs(pulse / stated - 1) > PULSE_TOLERANCE:
            failures.append(f"pulse: stated {stated:g} s, simulated {pulse}")
        else:
            result["spread"] = pulse / stated - 1

    findings = report["findings"]
    has = lambda part, name: any(f["part"] == part and f["kind"] == name for f in findings)
    ratings = ratings_of(advised)
    peaks = [
        ("q1_ce_peak", RATING_MARGIN * ratings["vceo"], "Q1", "voltage_peaks"),
        ("q1_cb_peak", RATING_MARGIN * ratings["vcbo"], "Q1", "voltage_peaks"),
        ("q2_ce_peak", RATING_MARGIN * ratings["vceo"], "Q2", "voltage_peaks"),
        ("q2_cb_peak", RATING_MARGIN * ratings["vcbo"], "Q2", "voltage_peaks"),
        # Where the check fits the remedy, it keeps Q2's base within its
        # rating: no line may excuse a junction that still breaks down.
        ("q1_be_reverse_peak", ratings["vebo"], None, None),
        ("q2_be_reverse_peak", ratings["vebo"],
         None if report["advice"]["base_diode"] else "Q2", "base_emitter_reverse"),
        ("q1_ic_peak", ratings["ic"], "Q1", "collector_current"),
    ]
    for measure, limit, part, name in peaks:
        value = sim.get(measure)
        value = None if value is None else abs(value)
        if value is not None and value > limit and (part is None or not has(part, name)):
            failures.append(f"rating: {measure} {value:.3g} above {limit:.3g} without a finding")
    watts = sim.get("r2_rest_power")
    power = next((f for f in findings if f["part"] == "R2" and f["kind"] == "power"), None)
    if watts is not None and watts > PLAIN_RESISTOR_WATTS:
        # A finding with no rating says no common resistor can take it.
        if power is None or 0 < (power.get("limit") or 0) < watts:
            failures.append(f"rating: R2 rests at {watts:.3g} W without a sufficient finding")

    farads = part_value(report, "C1", "farads")
    leakage = next((f for f in findings if f["kind"] == "leakage"), None)
    if leakage is not None:
        leaking = simulate(with_leakage(advised, farads), folder, tag + "_leaking")
        leak_pulse = leaking.get("pulse_width")
        worst = leakage.get("figure")
        if worst is None or worst == 0:
            pass  # no number is stated for it
        elif leak_pulse is None or abs(leak_pulse / worst - 1) > PULSE_TOLERANCE:
            failures.append(f"leakage: stated {worst:g} s, simulated {leak_pulse}")

    drawn_sim = simulate(drawn, folder, tag + "_drawn")
    drawn_pulse = drawn_sim.get("pulse_width")
    magnitude = abs(volts)
    plain = part_value(report, "R2", "ohms") * farads * math.log(
        (2 * magnitude - PLAIN_LAW[0]) / (magnitude - PLAIN_LAW[1]))
    drawn_times = drawn_pulse is not None and abs(drawn_pulse / plain - 1) <= PULSE_TOLERANCE
    result["drawn_times"] = drawn_times
    advice = report["advice"]
    advised_differs = advice["transistor"] is not None or advice["base_diode"] is not None
    if drawn_times and advised_differs and (stated is None or "spread" not in result):
        failures.append(f"advice: drawn times ({drawn_pulse:g} s), as advised it does not")
    # Where nothing is advised, a circuit that times though the check gives
    # no number is caution, not a false claim: counted, not failed.
    result["cautious"] = drawn_times and stated is None and not advised_differs
    for name, run in (("advised", sim), ("drawn", drawn_sim)):
        if "q1_ce_peak" not in run:
            failures.append(f"simulation: the {name} circuit did not simulate to its end")
    return result


def decade_of(seconds):
    return max(-9, min(4, math.floor(math.log10(seconds) + 1e-9)))


def decade_name(exponent):
    names = {-9: "1-10 ns", -8: "10-100 ns", -7: "0.1-1 us", -6: "1-10 us", -5: "10-100 us",
             -4: "0.1-1 ms", -3: "1-10 ms", -2: "10-100 ms", -1: "0.1-1 s", 0: "1-10 s",
             1: "10-100 s", 2: "100-1000 s", 3: "1000-10^4 s", 4: "10^4-10^5 s"}
    return names[exponent]


def print_table(results):
    print("| pulse | designs | a pulse stated | stated vs simulated | drawn times | no number, "
          "drawn times | failures |")
    print("|---|---|---|---|---|---|---|")
    for exponent in range(-9, 5):
        rows = [r for r in results if decade_of(r["design"][2]) == exponent]
        if not rows:
            continue
        stated = [r for r in rows if r["report"]["expected_pulse"]["seconds"] is not None]
        spreads = [r["spread"] for r in rows if "spread" in r]
        spread = (f"{100 * min(spreads):+.1f} .. {100 * max(spreads):+.1f} %" if spreads else "-")
        drawn = sum(1 for r in rows if r["drawn_times"])
        failed = sum(1 for r in rows if r["failures"])
        cautious = sum(1 for r in rows if r["cautious"])
        print(f"| {decade_name(exponent)} | {len(rows)} | {len(stated)} | {spread} | {drawn} | "
              f"{cautious} | {failed} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=1000, help="random designs (default 1000)")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("--designs", help="a file of designs to check instead of random ones")
    parser.add_argument("--kelvoran", default=os.path.join(os.path.dirname(__file__), "..",
                                                           "build", "bin", "kelvoran"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--keep", help="folder to keep the netlists and ngspice logs in")
    options = parser.parse_args()
    designs = read_designs(options.designs) if options.designs else random_designs(
        options.count, options.seed)
    folder = options.keep or tempfile.mkdtemp(prefix="kelvoran-sweep-")
    os.makedirs(folder, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda d: check_design(options.kelvoran, d, folder), designs))
    print_table(results)
    failing = [r for r in results if r["failures"]]
    print(f"\n{len(results)} designs, {len(failing)} with a claim that does not hold")
    for r in failing:
        kind, volts, seconds, tolerance = r["design"]
        print(f"  {kind} {volts:g} V {seconds:g} s {tolerance:g} %: " + "; ".join(r["failures"]))
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
