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
  band     the two extreme corners (R2 and C1 at the bottom of their
           tolerance at 70 C, at the top at 0 C; the pulse rises with each
           of them) fall inside the stated worst-case band, and the band
           reaches no further than 3.5 % of the pulse beyond them (8 % where
           it takes the law to lie further off)
  closer   a closer R2, fitted in place of the computed one, gives its stated
           pulse within 5 % and comes nearer the asked pulse
  recovery a second trigger recovery_seconds after the end of the first
           pulse gives a pulse within 5 % of the first

Every design is also built by a second, independent model
(tools/independent_model.py: its own netlist from the JSON report, its own
trigger, breakdown diodes and solver settings), and these claims must hold
in it as well:

  number   where the check gives no number and no uncertain range, the
           circuit does not time within 5 % of the check's own law in both
           models; a stated pulse is within 5 % in this model too; an
           uncertain range holds both models' pulses
  figures  each figure of a finding on a circuit that times as stated lies
           within 25 % of the simulated peak it stands for, or is stated as
           a bound; a finding's simulated peak reaches its rating (give or
           take 5 %)
  R2       its heating (rest power, or the pulse's energy over the pulse or
           over 1 s, a resistor's thermal time) stays within its rating
  C1       an electrolytic reversed by more than 0.3 V is named
  leakage  with C1 leaking as much as the check says to buy, the pulse stays
           within 5 % of the pulse without, in both models

It reports per decade the designs with no number, the stated pulses against
it, the stated pulses without a band, R2's heating, C1's reverse voltage and
the pulse at the leakage to buy; and per figure of a finding its ratio to
the simulated peak and the findings whose peak stays within the rating.

Designs are random over the whole input domain (NPN 3 to 40 V, PNP -3 to
-80 V, 1 ns to 100 000 s log-uniform, tolerances 1, 5 and 10 %), or read from
a file of lines "TYPE VOLTS SECONDS TOLERANCE". Prints a table per decade of
pulse and every failing design; exits 1 when any claim fails.
"""

import argparse
import concurrent.futures
import functools
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

import independent_model

PULSE_TOLERANCE = 0.05
RATING_MARGIN = 0.9
PLAIN_RESISTOR_WATTS = 0.25
# R2's power findings: at rest, and over the pulse.
R2_POWER = ("power", "pulse_power")
# The circuit as drawn times by ln((2V - 0.75) / (V - 0.65)).
PLAIN_LAW = (0.75, 0.65)
SIMULATION_SECONDS = 60
# The band may reach this share of the pulse beyond the simulated corners,
# or the larger where it takes the law to lie further off than its usual
# 1.5 % (2 % under 100 us).
BAND_SLACK = 0.035
WIDENED_BAND_SLACK = 0.08
LAW_MARGIN_PERCENT = 1.5
SHORT_PULSE_MARGIN_PERCENT = 0.5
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


def with_leakage(netlist, ohms):
    return netlist.replace("\n.end", f"\nRLEAK c1 tn {ohms:.7g}\n.end")


def at_temperature(netlist, celsius):
    return netlist.replace("\n.option warn=1", f"\n.options temp={celsius:g}\n.option warn=1", 1)


def with_part(netlist, name, value):
    """The netlist with R2 or C1 (named by its line's start) set to value."""
    return re.sub(rf"^({re.escape(name)} \S+ \S+ )\S+", lambda m: f"{m.group(1)}{value:.7g}",
                  netlist, count=1, flags=re.M)


def run_longer(netlist, factor):
    run = re.search(r"^\.tran (\S+) (\S+) 0 (\S+)", netlist, re.M)
    return netlist.replace(run.group(0), f".tran {run.group(1)} {factor * float(run.group(2)):.7g}"
                                         f" 0 {run.group(3)}")


def triggered_twice(netlist, pulse, recovery):
    """The netlist with its trigger repeated recovery seconds after the end of
    the first pulse (which lasted pulse seconds), and the second pulse measured
    as pulse_second."""
    trigger = re.search(r"^VT trig 0 PULSE\((\S+) (\S+) (\S+) (\S+) (\S+) (\S+) (\S+)\)",
                        netlist, re.M)
    start, width = float(trigger.group(3)), float(trigger.group(6))
    period = pulse + recovery
    netlist = netlist.replace(trigger.group(0), trigger.group(0).replace(
        f" {trigger.group(7)})", f" {period:.7g})"))
    run = re.search(r"^\.tran (\S+) (\S+) 0 (\S+)", netlist, re.M)
    stop = start + 2 * period + 0.3 * pulse
    netlist = netlist.replace(run.group(0), f".tran {run.group(1)} {stop:.7g} 0 {run.group(3)}")
    measure = re.search(r"^\.meas tran pulse_width TRIG (\S+) VAL=(\S+) (RISE|FALL)=1 "
                        r"TARG (\S+) VAL=(\S+) TD=\S+ (RISE|FALL)=1$", netlist, re.M)
    # Both edges of the second pulse, counted from the second trigger on.
    second_start = start + period
    second = (f".meas tran pulse_second TRIG {measure.group(1)} VAL={measure.group(2)} "
              f"TD={second_start - 0.01 * pulse:.7g} {measure.group(3)}=1 "
              f"TARG {measure.group(4)} VAL={measure.group(5)} "
              f"TD={second_start + 2 * width:.7g} {measure.group(6)}=1")
    return netlist.replace(measure.group(0), measure.group(0) + "\n" + second)


def check_range(report, advised, pulse, folder, tag, failures, result):
    """The band's corners, the closer R2 and a second trigger, simulated."""
    expected = report["expected_pulse"]
    assumed = expected["assumptions"]
    if expected["low_seconds"] is None:
        check_closer_and_recovery(report, advised, pulse, folder, tag, failures, result)
        return
    ohms = part_value(report, "R2", "ohms")
    farads = part_value(report, "C1", "farads")
    resistor = assumed["r2_tolerance_percent"] / 100
    corners = []
    for sign, capacitor, celsius in ((-1, -assumed["c1_below_percent"], assumed["hottest_celsius"]),
                                     (1, assumed["c1_above_percent"], assumed["coldest_celsius"])):
        corner = with_part(with_part(advised, "R2", ohms * (1 + sign * resistor)), "C1",
                           farads * (1 + capacitor / 100))
        name = f"{tag}_corner_{'low' if sign < 0 else 'high'}"
        corner = run_longer(at_temperature(corner, celsius), 1 + capacitor / 100 + resistor)
        corners.append(simulate(corner, folder, name).get("pulse_width"))
    low, high = expected["low_seconds"], expected["high_seconds"]
    if None in corners:
        failures.append(f"band: a corner gave no pulse ({corners})")
    else:
        result["band"] = (corners[0] / pulse - 1, corners[1] / pulse - 1, low / pulse - 1,
                          high / pulse - 1)
        if not low <= corners[0] or not corners[1] <= high:
            failures.append(f"band: corners {corners[0]:.4g} .. {corners[1]:.4g} s outside "
                            f"the band {low:g} .. {high:g} s")
        # Where the band takes the law to lie further off (near the shortest
        # pulse, at low supplies), its corners are less sure as well, and it
        # may reach further beyond them.
        widened = (assumed["law_below_percent"] > LAW_MARGIN_PERCENT or
                   assumed["law_above_percent"] > LAW_MARGIN_PERCENT + SHORT_PULSE_MARGIN_PERCENT)
        slack = WIDENED_BAND_SLACK if widened else BAND_SLACK
        if low < corners[0] - slack * pulse or high > corners[1] + slack * pulse:
            failures.append(f"band: {low:g} .. {high:g} s reaches beyond the corners "
                            f"{corners[0]:.4g} .. {corners[1]:.4g} s by more than "
                            f"{100 * slack:g} %")

    check_closer_and_recovery(report, advised, pulse, folder, tag, failures, result)


def check_closer_and_recovery(report, advised, pulse, folder, tag, failures, result):
    closer = report["closer_r2"]
    if closer is not None:
        closer_pulse = simulate(with_part(advised, "R2", closer["ohms"]), folder,
                                tag + "_closer").get("pulse_width")
        asked = report["pulse_seconds"]
        if closer_pulse is None or abs(closer_pulse / closer["seconds"] - 1) > PULSE_TOLERANCE:
            failures.append(f"closer: stated {closer['seconds']:g} s, simulated {closer_pulse}")
        elif abs(closer_pulse - asked) >= abs(pulse - asked):
            failures.append(f"closer: {closer_pulse:.4g} s is no nearer {asked:g} s than "
                            f"{pulse:.4g} s")
        else:
            result["closer"] = (pulse / asked - 1, closer_pulse / asked - 1)

    recovery = report["recovery_seconds"]
    second = simulate(triggered_twice(advised, pulse, recovery), folder,
                      tag + "_twice").get("pulse_second")
    if second is None or abs(second / pulse - 1) > PULSE_TOLERANCE:
        failures.append(f"recovery: a trigger {recovery:g} s after the pulse gave {second}")
    else:
        result["recovery"] = second / pulse - 1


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
    uncertain = report["expected_pulse"].get("uncertain")
    if uncertain is not None and pulse is not None and pulse > uncertain["high_seconds"]:
        failures.append(f"uncertain: at most {uncertain['high_seconds']:g} s stated, "
                        f"simulated {pulse:g} s")
    if stated is not None:
        if pulse is None or abs(pulse / stated - 1) > PULSE_TOLERANCE:
            failures.append(f"pulse: stated {stated:g} s, simulated {pulse}")
        else:
            result["spread"] = pulse / stated - 1
            check_range(report, advised, pulse, folder, tag, failures, result)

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
        # What a trigger drives through a circuit that does not time is the
        # trigger's: its collector current is held only where a pulse is.
        if measure == "q1_ic_peak" and stated is None:
            continue
        value = sim.get(measure)
        value = None if value is None else abs(value)
        if value is not None and value > limit and (part is None or not has(part, name)):
            failures.append(f"rating: {measure} {value:.3g} above {limit:.3g} without a finding")
    watts = sim.get("r2_rest_power")
    power = next((f for f in findings if f["part"] == "R2" and f["kind"] in R2_POWER), None)
    if watts is not None and watts > PLAIN_RESISTOR_WATTS:
        # A finding with no rating says no common resistor can take it.
        if power is None or 0 < (power.get("limit") or 0) < watts:
            failures.append(f"rating: R2 rests at {watts:.3g} W without a sufficient finding")

    farads = part_value(report, "C1", "farads")
    leakage = next((f for f in findings if f["kind"] == "leakage"), None)
    working = next((f for f in findings if f["kind"] == "working_voltage"), None)
    if leakage is not None:
        # The leakage the line names, at the voltage C1 works at.
        leaking = simulate(with_leakage(advised, working["figure"] / leakage["second_figure"]),
                           folder, tag + "_leaking")
        leak_pulse = leaking.get("pulse_width")
        worst = leakage.get("figure")
        if worst is None or worst == 0:
            pass  # no number is stated for it
        elif leak_pulse is None or abs(leak_pulse / worst - 1) > PULSE_TOLERANCE:
            failures.append(f"leakage: stated {worst:g} s, simulated {leak_pulse}")

    result["ind"] = measure_independently(report, pulse, folder, tag)
    ind = result["ind"]
    if ind.get("uncertain") is False:
        failures.append(f"uncertain: the independent model gives "
                        f"{ind['nominal']['pulse']:g} s, past the stated range")
    buy_ohms = ind.get("buy_ohms")
    if buy_ohms is not None and pulse is not None:
        buy = simulate(with_leakage(advised, buy_ohms), folder, tag + "_buy").get("pulse_width")
        result["buy_spread"] = None if buy is None else buy / pulse - 1
    failures.extend(independent_failures(report, result))

    drawn_sim = simulate(drawn, folder, tag + "_drawn")
    drawn_pulse = drawn_sim.get("pulse_width")
    magnitude = abs(volts)
    plain = part_value(report, "R2", "ohms") * farads * math.log(
        (2 * magnitude - PLAIN_LAW[0]) / (magnitude - PLAIN_LAW[1]))
    drawn_times = drawn_pulse is not None and abs(drawn_pulse / plain - 1) <= PULSE_TOLERANCE
    result["drawn_times"] = drawn_times
    advice = report["advice"]
    advised_differs = advice["transistor"] is not None or advice["base_diode"] is not None
    # The advice never makes a circuit that times fail: as advised it times
    # too, as the check says or, where it gives no number, by its own law.
    advised_law = law_seconds(independent_model.Circuit(report))
    advised_times = pulse is not None and (
        "spread" in result or abs(pulse / advised_law - 1) <= PULSE_TOLERANCE)
    if drawn_times and advised_differs and not advised_times:
        failures.append(f"advice: drawn times ({drawn_pulse:g} s), as advised it does not")
    # Where nothing is advised, a circuit that times though the check gives
    # no number is caution, not a false claim: counted, not failed.
    result["cautious"] = drawn_times and stated is None and not advised_differs
    for name, run in (("advised", sim), ("drawn", drawn_sim)):
        if "q1_ce_peak" not in run:
            failures.append(f"simulation: the {name} circuit did not simulate to its end")
    return result


# A resistor heats to its average power over a pulse longer than this, and
# by the pulse's energy spread over this for a shorter one.
RESISTOR_THERMAL_SECONDS = 1.0
# A figure lies within this share of the simulated peak, or is stated as a
# bound ("at most") that the peak stays under.
FIGURE_SPREAD = 0.25
# An electrolytic C1 reversed by more than this must be named.
REVERSE_VOLTS = 0.3
# A pulse this near the law's is a circuit that works, however well it times.
WORKING_SPREAD = 0.25
# A finding near its rating stands where the peak comes this close to it.
FINDING_SPREAD = 0.05
SPICE_PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "k": 1e3}


def card_value(card, name):
    found = re.search(rf"\b{name}=([-+.\dEe]+)([a-zA-Z]*)", card)
    if not found:
        return 0.0
    prefix = found.group(2)[:1].lower()
    return float(found.group(1)) * SPICE_PREFIXES.get(prefix, 1.0)


def law_seconds(circuit):
    """The design check's own timing law for the circuit: R2 x C x
    ln((2V - a) / (V - b)), C being C1 with Q2's junctions (through the base
    diode's 4 pF where the remedy is fitted)."""
    card = independent_model.TRANSISTORS[circuit.transistor][5]
    junctions = card_value(card, "CJE") + card_value(card, "CJC")
    volts = circuit.volts
    if circuit.base_emitter_ohms:
        share = 0.65 * circuit.timing_ohms / (circuit.base_emitter_ohms * (volts - 1.3))
        swing, threshold = 1.45, 1.10 + 0.8 * share
        farads = circuit.farads + junctions * 4e-12 / (junctions + 4e-12)
    else:
        (swing, threshold), farads = PLAIN_LAW, circuit.farads + junctions
    if volts <= threshold:
        return math.inf
    return circuit.timing_ohms * farads * math.log((2 * volts - swing) / (volts - threshold))


def heating_watts(measured):
    """What R2 heats by: at rest, or over the pulse (its energy spread over
    the resistor's thermal time where the pulse is shorter)."""
    pulse = measured.get("pulse")
    rest = measured["r2_rest_watts"]
    if pulse is None:
        return rest
    return max(rest, measured["r2_pulse_joules"] / max(pulse, RESISTOR_THERMAL_SECONDS))


def finding_figures(finding, nominal, drawn):
    """Each figure of a finding beside what it stands for in simulation, and
    whether the line states it as a bound."""
    kind, part = finding["kind"], finding["part"]
    bound = "at most" in finding["text"]
    pairs = []
    if kind == "voltage_peaks":
        prefix = part.lower()
        pairs = [(f"{part} C-E", finding["figure"], nominal[prefix + "_ce"]),
                 (f"{part} C-B", finding["second_figure"], nominal[prefix + "_cb"])]
    elif kind == "base_emitter_reverse" and drawn is not None:
        pairs = [("Q2 B-E reverse", finding["figure"], drawn["q2_be_reverse"])]
    elif kind == "collector_current":
        pairs = [("Q1 Ic", finding["figure"], nominal["q1_ic"])]
    elif kind in R2_POWER and part == "R2":
        pairs = [("R2 power", finding["figure"], heating_watts(nominal))]
    elif kind == "working_voltage":
        pairs = [("C1 voltage", finding["figure"], nominal["c1_volts"])]
        if "revers" in finding["text"]:
            pairs.append(("C1 reverse", finding["second_figure"], nominal["c1_reverse"]))
    return [(name, stated, simulated, bound) for name, stated, simulated in pairs]


def figure_holds(stated, simulated, bound):
    if simulated <= 0:
        return True
    ratio = stated / simulated
    return ratio >= 0.98 if bound else abs(ratio - 1) <= FIGURE_SPREAD


def false_finding(finding, nominal, drawn, ratings):
    """A finding whose simulated peak stays within the rating it names, by
    more than the spread of parts the check allows for (FINDING_SPREAD of
    the rating)."""
    kind, part = finding["kind"], finding["part"]
    within = 1 - FINDING_SPREAD
    if kind == "voltage_peaks":
        prefix = part.lower()
        share = max(nominal[prefix + "_ce"] / ratings["vceo"],
                    nominal[prefix + "_cb"] / ratings["vcbo"])
        return share <= within * RATING_MARGIN
    if kind == "base_emitter_reverse" and drawn is not None:
        return drawn["q2_be_reverse"] <= within * ratings["vebo"]
    if kind == "collector_current":
        return nominal["q1_ic"] <= within * ratings["ic"]
    if kind in R2_POWER and part == "R2":
        return heating_watts(nominal) <= within * PLAIN_RESISTOR_WATTS
    return False


def independent_failures(report, result):
    """The claims the second model, and the reports it feeds, do not bear
    out."""
    ind = result["ind"]
    failures = []
    expected = report["expected_pulse"]
    if ind.get("nominal") is None:
        # Its tight tolerances cannot step some nanosecond circuits that do
        # not time: a fault of the check only where it says they do.
        if expected["seconds"] is None and expected.get("uncertain") is None:
            return []
        return ["independent: the circuit did not simulate to its end"]
    if (expected["seconds"] is None and expected.get("uncertain") is None
            and all(ind.get("times", (False,)))):
        failures.append("no number: both models time within 5 % of the check's own law")
    spread = ind.get("stated_spread", 0)
    if spread is None or abs(spread) > PULSE_TOLERANCE:
        failures.append(f"pulse: stated {expected['seconds']:g} s, the independent model "
                        f"gives {ind['nominal']['pulse']}")
    for name, stated, simulated, bound in ind.get("ratios", []):
        if not figure_holds(stated, simulated, bound):
            failures.append(f"figure: {name} {stated:g} against {simulated:.3g} simulated")
    for item in ind.get("false", []):
        failures.append(f"finding: {item}, its simulated peak within the rating")
    if "r2" in ind and ind["r2"][0] > ind["r2"][1] * 1.0001:
        failures.append(f"rating: R2 heats by {ind['r2'][0]:.3g} W, rated {ind['r2'][1]:g} W")
    if "c1_reverse" in ind and ind["c1_reverse"][0] > REVERSE_VOLTS and not ind["c1_reverse"][1]:
        failures.append(f"C1: reversed {ind['c1_reverse'][0]:.2f} V with nothing said")
    if "buy_ohms" in ind:
        for model, spread in (("sweep", result.get("buy_spread")),
                              ("independent", ind.get("buy_spread"))):
            if spread is None or spread < -PULSE_TOLERANCE:
                failures.append(f"leakage: as bought the {model} model's pulse is {spread}")
    return failures


def measure_independently(report, sweep_pulse, folder, tag):
    """Everything the second model measures of one design."""
    circuit = independent_model.Circuit(report)
    chosen = independent_model.Circuit(report, as_advised=False)
    nominal = independent_model.simulate(circuit, folder, tag + "_ind")
    found = {"law": law_seconds(circuit), "nominal": nominal}
    if nominal is None:
        return found
    findings = report["findings"]
    stated = report["expected_pulse"]["seconds"]
    law = found["law"]

    def times(pulse):
        return pulse is not None and abs(pulse / law - 1) <= PULSE_TOLERANCE

    found["times"] = (times(sweep_pulse), times(nominal["pulse"]))
    uncertain = report["expected_pulse"].get("uncertain")
    if uncertain is not None:
        found["uncertain"] = all(p is None or p <= uncertain["high_seconds"]
                                 for p in (sweep_pulse, nominal["pulse"]))
    if stated is not None:
        found["stated_spread"] = (None if nominal["pulse"] is None
                                  else nominal["pulse"] / stated - 1)
        found["band_missing"] = report["expected_pulse"]["low_seconds"] is None

    # Figures are held to circuits that work: a circuit that never rests or
    # never ends its pulse has no peaks to speak of; the findings' figures to
    # the circuits the check says time as stated.
    works = nominal["pulse"] is not None and abs(nominal["pulse"] / law - 1) <= WORKING_SPREAD
    if not works:
        return found
    figured = findings if stated is not None else []
    drawn = None
    if any(f["kind"] == "base_emitter_reverse" for f in findings):
        drawn = independent_model.simulate(chosen, folder, tag + "_ind_drive", breakdown=False)
    ratios, false = [], []
    chosen_ratings = chosen.ratings
    for finding in figured:
        ratings = chosen_ratings if finding["kind"] == "voltage_peaks" else circuit.ratings
        for name, figure, simulated, bound in finding_figures(finding, nominal, drawn):
            ratios.append((name, figure, simulated, bound))
        if false_finding(finding, nominal, drawn, ratings):
            false.append(finding["kind"] + " " + finding["part"])
    found["ratios"] = ratios
    found["false"] = false

    power = next((f for f in findings if f["part"] == "R2" and f["kind"] in R2_POWER), None)
    rating = PLAIN_RESISTOR_WATTS if power is None else (power.get("limit") or math.inf)
    found["r2"] = (heating_watts(nominal), rating)

    kind = report["expected_pulse"]["assumptions"]["c1_kind"]
    if "electrolytic" in kind:
        named = any(f["part"] == "C1" and "revers" in f["text"] for f in findings)
        found["c1_reverse"] = (nominal["c1_reverse"], named)

    if report["advice"]["transistor"] is not None:
        own = independent_model.Circuit(report)
        own.transistor = chosen.transistor
        peaks = independent_model.simulate(own, folder, tag + "_ind_chosen")
        if peaks is not None:
            r = chosen_ratings
            found["replaced_share"] = max(peaks["q1_ce"] / r["vceo"], peaks["q1_cb"] / r["vcbo"],
                                          peaks["q2_ce"] / r["vceo"], peaks["q2_cb"] / r["vcbo"])

    leakage = next((f for f in findings if f["kind"] == "leakage"), None)
    working = next((f for f in findings if f["kind"] == "working_voltage"), None)
    if leakage is not None and working is not None and nominal["pulse"] is not None:
        ohms = working["figure"] / leakage["limit"]
        leaking = independent_model.simulate(circuit, folder, tag + "_ind_buy", leakage_ohms=ohms)
        pulse = None if leaking is None else leaking["pulse"]
        found["buy_ohms"] = ohms
        found["buy_spread"] = None if pulse is None else pulse / nominal["pulse"] - 1
    return found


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
    table_rows(results)
    print("\nThe band against its simulated corners (each as a share of the simulated pulse), "
          "the closer R2 (how many, the computed and the closer one's pulse against the asked "
          "one) and a second trigger recovery_seconds after the first pulse:\n")
    print("| pulse | a band stated | band low - corner | band high - corner | corners | "
          "closer R2: computed, closer vs asked | second pulse vs first |")
    print("|---|---|---|---|---|---|---|")
    for exponent in range(-9, 5):
        rows = [r for r in results if decade_of(r["design"][2]) == exponent]
        banded = [r for r in rows if "band" in r]
        closer = [r["closer"] for r in rows if "closer" in r]
        second = [r["recovery"] for r in rows if "recovery" in r]
        if not banded and not closer and not second:
            continue
        below = span([r["band"][2] - r["band"][0] for r in banded]) if banded else "-"
        above = span([r["band"][3] - r["band"][1] for r in banded]) if banded else "-"
        corners = span([c for r in banded for c in r["band"][:2]]) if banded else "-"
        closer_text = (f"{len(closer)}: {span([c[0] for c in closer])} to "
                       f"{span([c[1] for c in closer])}" if closer else "-")
        print(f"| {decade_name(exponent)} | {len(banded)} | {below} | {above} | {corners} | "
              f"{closer_text} | {span(second) if second else '-'} |")


def print_claims_table(results):
    """What the second model shows of the check's claims, per decade."""
    print("\nThe independent model (tools/independent_model.py): designs with no number that "
          "time within 5 % of the check's own law in the sweep's model, in the independent "
          "one and in both; pulses stated as uncertain whose simulations, both, give none or "
          "one within the stated range; stated pulses against the independent model; stated pulses with "
          "no band; R2 heating past its advised rating (at rest, or over the pulse); an "
          "electrolytic C1 reversed by more than 0.3 V with nothing said; the pulse with C1 "
          "leaking as much as the check says to buy, against the pulse without (sweep, "
          "independent):\n")
    print("| pulse | no number | ... times: sweep, independent, both | uncertain, within its range "
          "| independent vs stated | stated, no band | R2 past its rating | C1 reversed, unnamed | "
          "leaking as bought |")
    print("|---|---|---|---|---|---|---|---|---|")
    for exponent in range(-9, 5):
        rows = [r for r in results if decade_of(r["design"][2]) == exponent]
        if not rows:
            continue
        ind = [r["ind"] for r in rows if r["ind"].get("nominal") is not None]
        none = [i for r, i in zip(rows, [r["ind"] for r in rows])
                if r["report"]["expected_pulse"]["seconds"] is None and "times" in i
                and "uncertain" not in i]
        uncertain = [i["uncertain"] for i in ind if "uncertain" in i]
        sweep_times = sum(1 for i in none if i["times"][0])
        ind_times = sum(1 for i in none if i["times"][1])
        both = sum(1 for i in none if all(i["times"]))
        spreads = [i["stated_spread"] for i in ind if i.get("stated_spread") is not None]
        lost = sum(1 for i in ind if "stated_spread" in i and i["stated_spread"] is None)
        spread = span(spreads) if spreads else "-"
        if lost:
            spread += f", {lost} no pulse"
        stated = [i for i in ind if "band_missing" in i]
        unbanded = sum(1 for i in stated if i["band_missing"])
        over = [i["r2"] for i in ind if "r2" in i and i["r2"][0] > i["r2"][1] * 1.0001]
        over_text = (f"{len(over)} ({max(w / r for w, r in over):.2f} x)" if over else "0")
        reversed_ = [i["c1_reverse"] for i in ind if "c1_reverse" in i]
        unnamed = [v for v, named in reversed_ if v > REVERSE_VOLTS and not named]
        reverse_text = (f"{len(unnamed)} of {len(reversed_)} ({min(unnamed):.2f} .. "
                        f"{max(unnamed):.2f} V)" if unnamed else f"0 of {len(reversed_)}")
        buys = [(r.get("buy_spread"), r["ind"].get("buy_spread")) for r in rows
                if "buy_ohms" in r["ind"]]
        buy_text = "-"
        if buys:
            parts = []
            for column in (0, 1):
                values = [b[column] for b in buys if b[column] is not None]
                never = sum(1 for b in buys if b[column] is None)
                text = span(values) if values else "-"
                parts.append(text + (f" ({never} no end)" if never else ""))
            buy_text = f"{len(buys)}: " + "; ".join(parts)
        print(f"| {decade_name(exponent)} | {len(none)} | {sweep_times}, {ind_times}, {both} | "
              f"{sum(uncertain)} of {len(uncertain)} | "
              f"{spread} | {unbanded} of {len(stated)} | {over_text} | {reverse_text} | "
              f"{buy_text} |")


def print_figures_table(results):
    """Every figure of a finding against what simulation shows it to be."""
    print("\nEvery figure of a finding against the independent model's peak (stated / "
          "simulated); a bound (\"at most\") holds where the peak stays under it; findings "
          "whose simulated peak stays within the rating they name:\n")
    print("| figure | stated | stated / simulated | off by more than 25 %, no bound | "
          "within the rating |")
    print("|---|---|---|---|---|")
    names = {}
    for r in results:
        for name, stated, simulated, bound in r["ind"].get("ratios", []):
            names.setdefault(name, []).append((stated, simulated, bound))
    false = {}
    for r in results:
        for item in r["ind"].get("false", []):
            false[item] = false.get(item, 0) + 1
    for name, rows in sorted(names.items()):
        ratios = [s / m for s, m, _ in rows if m > 0]
        off = sum(1 for s, m, b in rows if not figure_holds(s, m, b))
        print(f"| {name} | {len(rows)} | {min(ratios):.2f} .. {max(ratios):.2f} | {off} | - |")
    for item, count in sorted(false.items()):
        print(f"| finding {item} | | | | {count} |")
    shares = [r["ind"]["replaced_share"] for r in results if "replaced_share" in r["ind"]]
    unneeded = [x for x in shares if x <= RATING_MARGIN]
    print(f"\nA replacement transistor advised: {len(shares)}; the chosen part would peak under "
          f"90 % of its ratings in {len(unneeded)}"
          + (f" (highest {max(unneeded):.3f})" if unneeded else "") + ".")


def span(values):
    return f"{100 * min(values):+.1f} .. {100 * max(values):+.1f} %"


def table_rows(results):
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
    parser.add_argument("--results", help="file to write every design's measures to, as JSON lines")
    options = parser.parse_args()
    designs = read_designs(options.designs) if options.designs else random_designs(
        options.count, options.seed)
    folder = options.keep or tempfile.mkdtemp(prefix="kelvoran-sweep-")
    os.makedirs(folder, exist_ok=True)
    # Processes, not threads: reading the waveforms is Python's own work.
    with concurrent.futures.ProcessPoolExecutor(options.jobs) as pool:
        results = list(pool.map(functools.partial(check_design, options.kelvoran, folder=folder),
                                designs, chunksize=4))
    if options.results:
        with open(options.results, "w", encoding="utf-8") as out:
            for result in results:
                out.write(json.dumps(result) + "\n")
    print_table(results)
    print_claims_table(results)
    print_figures_table(results)
    failing = [r for r in results if r["failures"]]
    print(f"\n{len(results)} designs, {len(failing)} with a claim that does not hold")
    for r in failing:
        kind, volts, seconds, tolerance = r["design"]
        print(f"  {kind} {volts:g} V {seconds:g} s {tolerance:g} %: " + "; ".join(r["failures"]))
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
