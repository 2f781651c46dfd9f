#!/usr/bin/env python3
"""A second simulation of kelvoran's designs that shares nothing with the
program but the circuit a builder reads off its report.

It writes its own netlist from `kelvoran design ... --json` (the parts, the
advice), with its own copy of the parts' published model cards and datasheet
ratings, and varies everything the program's own netlist fixes:

  trigger   a source with 10 ohm of its own resistance, idle 3 V and active
            -2 V (mirrored for PNP), steered by a 1N4148 in series with it,
            held for 8 % of the pulse with edges of 0.5 % of it
  breakdown both emitter-base junctions break down at the rated Vebo, reached
            at 1 mA instead of 10 uA, with a forward characteristic of its own
  solver    reltol 1e-4 (ten times tighter), finer steps, and the
            trapezoidal rule where Gear cannot step a run

ngspice writes the waveforms; every figure (the pulse, each peak, R2's power
at rest and averaged over the pulse, C1's reverse voltage) is read off them
here, not by ngspice's measures.

As a program it prints what it measures of one design:
    independent_model.py n 12 1ms 5 [--kelvoran build/bin/kelvoran]
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

# The parts' published Gummel-Poon cards and usual datasheet absolute
# maxima: Vceo, Vcbo, Vebo (volts), Ic max (amperes).
TRANSISTORS = {
    "2N918": ("NPN", 15, 30, 3, 0.05,
              "IS=5.08E-15 NF=1.0 BF=104 VAF=70 IKF=3.0E-02 ISE=4.88E-12 NE=2.0 BR=4 NR=1.0 "
              "VAR=12 XTB=1.5 RE=1.8E+01 RB=7.3E+01 RC=7.3E+00 CJE=2.4E-12 CJC=3.0E-12 "
              "TF=2.3E-10 TR=2.1E-08"),
    "2N5089": ("NPN", 25, 30, 3, 0.05,
               "IS=5.911f XTI=3 EG=1.11 VAF=62.37 BF=1.434K NE=1.421 ISE=5.911f IKF=15.4m "
               "XTB=1.5 BR=1.262 NC=2 ISC=0 IKR=0 RC=1.61 CJC=4.017p MJC=.3174 VJC=.75 FC=.5 "
               "CJE=4.973p MJE=.4146 VJE=.75 TR=4.671n TF=822.3p ITF=.35 VTF=4 XTF=7 RB=10"),
    "2N3904": ("NPN", 40, 60, 6, 0.2,
               "IS=6.734f XTI=3 EG=1.11 VAF=74.03 BF=416.4 NE=1.259 ISE=6.734f IKF=66.78m "
               "XTB=1.5 BR=.7371 NC=2 ISC=0 IKR=0 RC=1 CJC=3.638p MJC=.3085 VJC=.75 FC=.5 "
               "CJE=4.493p MJE=.2593 VJE=.75 TR=239.5n TF=301.2p ITF=.4 VTF=4 XTF=2 RB=10"),
    "MPSA56": ("PNP", 80, 80, 4, 0.5,
               "IS=50.7F NF=1 BF=208 VAF=161 IKF=.4 ISE=28.1P NE=2 BR=4 NR=1 VAR=16 IKR=.6 "
               "RE=.103 RB=.412 RC=41.2M XTB=1.5 CJE=96.7P VJE=1.1 MJE=.5 CJC=34.3P VJC=.3 "
               "MJC=.3 TF=978P TR=679N"),
    "2N5087": ("PNP", 50, 50, 3, 0.05,
               "IS=6.734f XTI=3 EG=1.11 VAF=45.7 BF=254.1 NE=1.741 ISE=6.734f IKF=.1962 "
               "XTB=1.5 BR=2.683 NC=2 ISC=0 IKR=0 RC=1.67 CJC=6.2p MJC=.301 VJC=.75 FC=.5 "
               "CJE=7.5p MJE=.2861 VJE=.75 TR=10.1n TF=467.8p ITF=.17 VTF=5 XTF=8 RB=10"),
    "2N3906": ("PNP", 40, 40, 5, 0.2,
               "IS=1.41f XTI=3 EG=1.11 VAF=18.7 BF=180.7 NE=1.5 ISE=0 IKF=80m XTB=1.5 "
               "BR=4.977 NC=2 ISC=0 IKR=0 RC=2.5 CJC=9.728p MJC=.5776 VJC=.75 FC=.5 "
               "CJE=8.063p MJE=.3677 VJE=.75 TR=33.42n TF=179.3p ITF=.4 VTF=4 XTF=6 RB=10"),
    "2N5551": ("NPN", 160, 180, 6, 0.6,
               "IS=2.511f XTI=3 EG=1.11 VAF=100 BF=242.6 NE=1.249 ISE=2.511f IKF=.3458 "
               "XTB=1.5 BR=3.197 NC=2 ISC=0 IKR=0 RC=1 CJC=4.883p MJC=.3047 VJC=.75 FC=.5 "
               "CJE=18.79p MJE=.3416 VJE=.75 TR=1.202n TF=560p ITF=50m VTF=5 XTF=8 RB=10"),
    "2N5401": ("PNP", 150, 160, 5, 0.6,
               "IS=21.48f XTI=3 EG=1.11 VAF=100 BF=132.1 NE=1.375 ISE=21.48f IKF=.1848 "
               "XTB=1.5 BR=3.661 NC=2 ISC=0 IKR=0 RC=1.6 CJC=17.63p MJC=.5312 VJC=.75 FC=.5 "
               "CJE=73.39p MJE=.3777 VJE=.75 TR=1.476n TF=641.9p"),
}
DIODE = "IS=2.52n RS=0.568 N=1.752 CJO=4p M=0.4 TT=20n BV=100 IBV=100u"

TRIGGER_IDLE_VOLTS = 3.0
TRIGGER_ACTIVE_VOLTS = -2.0
TRIGGER_OHMS = 10
TRIGGER_SHARE = 0.08
EDGE_SHARE = 5e-3
REST_SHARE = 0.2
# The run lasts this many pulses after the trigger: a pulse up to about
# twice as long as the one asked for still ends inside it.
RUN_SHARE = 2.3
STEP_SHARE = 1e-3
SETTLE_SHARE = 3e-3
BREAKDOWN = "IS=1e-16 N=2 IBV=1m"
# Gear with tight tolerances first; where ngspice cannot step the run, the
# trapezoidal rule, then looser limits.
SOLVERS = ["method=gear reltol=1e-4 vntol=1e-7 abstol=1e-13",
           "method=trap reltol=1e-4 vntol=1e-7 abstol=1e-13",
           "method=gear reltol=5e-4 gmin=1e-11",
           "method=trap reltol=1e-3 gmin=1e-10"]
RUN_TIMEOUT_SECONDS = 15


class Circuit:
    """The circuit a builder reads off a design's JSON report, built as the
    check advises it (as_advised) or exactly as the schematic draws it."""

    def __init__(self, report, as_advised=True):
        parts = {part["name"]: part for part in report["parts"]}
        advice = report["advice"]
        self.pnp = report["inputs"]["type"] == "pnp"
        self.volts = abs(report["supply_volts"])
        self.pulse = report["pulse_seconds"]
        self.collector_ohms = parts["R1"]["ohms"]
        self.timing_ohms = parts["R2"]["ohms"]
        self.farads = parts["C1"]["farads"]
        self.transistor = (advice["transistor"] if as_advised and advice["transistor"]
                           else parts["Q1"]["part"])
        self.base_emitter_ohms = (advice["base_emitter_ohms"]
                                  if as_advised and advice["base_diode"] else None)

    @property
    def ratings(self):
        form, vceo, vcbo, vebo, amperes, _ = TRANSISTORS[self.transistor]
        return {"vceo": vceo, "vcbo": vcbo, "vebo": vebo, "ic": amperes}


def netlist(circuit, celsius=None, timing_ohms=None, farads=None, leakage_ohms=None,
            run_pulses=RUN_SHARE, breakdown=True, solver=SOLVERS[0], raw_path="out.raw"):
    """The netlist in the NPN form's node names; every voltage and diode is
    mirrored for PNP. Without breakdown the junctions stand any reverse
    voltage, which shows how far the circuit drives them."""
    sign = -1 if circuit.pnp else 1
    form, _, _, vebo, _, card = TRANSISTORS[circuit.transistor]
    pulse = circuit.pulse
    rest = REST_SHARE * pulse
    width = TRIGGER_SHARE * pulse
    edge = EDGE_SHARE * pulse

    def diode(name, anode, cathode, model):
        # Named by its NPN ends.
        return (f"{name} {cathode} {anode} {model}" if circuit.pnp
                else f"{name} {anode} {cathode} {model}")

    base2 = "b2" if circuit.base_emitter_ohms else "tn"
    lines = [
        f"* independent model: {form} {circuit.transistor}",
        f"VS vcc 0 DC {sign * circuit.volts:.7g}",
        f"RA vcc c1 {circuit.collector_ohms:.7g}",
        f"RB vcc c2 {circuit.collector_ohms:.7g}",
        f"RD c2 b1 {circuit.collector_ohms:.7g}",
        f"RT vcc tn {timing_ohms or circuit.timing_ohms:.7g}",
        f"CT c1 tn {farads or circuit.farads:.7g}",
        f"XQ1 c1 b1 0 QPART",
        f"XQ2 c2 {base2} 0 QPART",
        f"VSRC src 0 PULSE({sign * TRIGGER_IDLE_VOLTS:g} {sign * TRIGGER_ACTIVE_VOLTS:g} "
        f"{rest:.7g} {edge:.7g} {edge:.7g} {width:.7g} {1000 * pulse:.7g})",
        f"RSRC src st {TRIGGER_OHMS}",
        diode("DSTEER", "tn", "st", "DSIG"),
    ]
    if breakdown:
        lines += [diode("DZ1", "b1", "0", "DBREAK"), diode("DZ2", base2, "0", "DBREAK")]
    if circuit.base_emitter_ohms:
        lines.append(diode("DBASE", "tn", "b2", "DSIG"))
        lines.append(f"RE2 b2 0 {circuit.base_emitter_ohms:.7g}")
    if leakage_ohms:
        lines.append(f"RLK c1 tn {leakage_ohms:.7g}")
    # A transistor as a subcircuit, so that its collector current is a
    # current through a zero-volt source.
    lines += [
        ".subckt QPART c b e",
        "VIC c ci DC 0",
        f"Q ci b e QCARD",
        f".model QCARD {form}({card})",
        ".ends",
        f".model DSIG D({DIODE})",
        f".model DBREAK D({BREAKDOWN} BV={vebo:g})",
    ]
    if celsius is not None:
        lines.append(f".options temp={celsius:g}")
    stop = rest + run_pulses * pulse
    lines += [
        f".options {solver}",
        f".tran {STEP_SHARE * pulse / 10:.7g} {stop:.7g} 0 {STEP_SHARE * pulse:.7g}",
        ".control",
        "set filetype=ascii",
        "run",
        f"write {raw_path} v(vcc) v(c1) v(c2) v(b1) v({base2}) v(tn) i(v.xq1.vic) "
        "i(vs)",
        ".endc",
        ".end",
    ]
    return "\n".join(lines) + "\n"


def read_raw(path):
    """ngspice's ASCII raw file as a list of columns by name."""
    with open(path, encoding="utf-8") as raw:
        text = raw.read()
    head, _, values = text.partition("Values:\n")
    names = []
    in_variables = False
    for line in head.splitlines():
        if line.startswith("Variables:"):
            in_variables = True
        elif in_variables and line.startswith("\t"):
            names.append(line.split("\t")[2])
    numbers = [float(word) for line in values.splitlines() for word in line.split()[-1:]]
    width = len(names)
    columns = {name: numbers[index::width] for index, name in enumerate(names)}
    return columns


def simulate(circuit, folder, name, **changes):
    """Runs one netlist (trying the solvers in turn where a run ends early)
    and measures it; None where no solver reaches the end of the run."""
    for solver in SOLVERS:
        raw_path = os.path.join(folder, name + ".raw")
        text = netlist(circuit, solver=solver, raw_path=raw_path, **changes)
        path = os.path.join(folder, name + ".cir")
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        if os.path.exists(raw_path):
            os.remove(raw_path)
        try:
            run = subprocess.run(["ngspice", "-b", path], capture_output=True, text=True,
                                 timeout=RUN_TIMEOUT_SECONDS, stdin=subprocess.DEVNULL)
            log = run.stdout + run.stderr
        except subprocess.TimeoutExpired:
            log = f"no result in {RUN_TIMEOUT_SECONDS} s\n"
        with open(path[:-4] + ".log", "w", encoding="utf-8") as out:
            out.write(log)
        if not os.path.exists(raw_path):
            continue
        waves = read_raw(raw_path)
        os.remove(raw_path)
        stop = REST_SHARE * circuit.pulse + changes.get("run_pulses", RUN_SHARE) * circuit.pulse
        if waves["time"] and waves["time"][-1] >= 0.999 * stop:
            return measure(circuit, waves)
    return None


def crossing(times, values, level, start, rising, settle=0.0):
    """The first time from start on where values cross level in the given
    direction and stay across it for settle seconds, interpolated; None
    where they do not."""
    for index in range(1, len(times)):
        if times[index] < start:
            continue
        before, after = values[index - 1], values[index]
        if (before < level <= after) if rising else (before > level >= after):
            share = (level - before) / (after - before)
            at = times[index - 1] + share * (times[index] - times[index - 1])
            back = next((i for i in range(index, len(times)) if times[i] > at + settle), None)
            stays = all((x >= level) if rising else (x <= level)
                        for x in values[index:back])
            if stays:
                return at
    return None


def integral(times, values, start, end):
    """The integral of values from start to end by the trapezoidal rule."""
    total = 0.0
    for index in range(1, len(times)):
        low, high = max(times[index - 1], start), min(times[index], end)
        if high <= low:
            continue
        span = times[index] - times[index - 1]

        def at(t):
            return values[index - 1] + (values[index] - values[index - 1]) * (
                (t - times[index - 1]) / span)

        total += (at(low) + at(high)) / 2 * (high - low)
    return total


def measure(circuit, waves):
    """Every figure the design check states, as magnitudes in the NPN form."""
    sign = -1 if circuit.pnp else 1
    t = waves["time"]
    v = {name[2:-1]: [sign * x for x in column] for name, column in waves.items()
         if name.startswith("v(")}
    base2 = "b2" if circuit.base_emitter_ohms else "tn"
    rest_time = 0.9 * REST_SHARE * circuit.pulse
    rest_index = max(i for i, x in enumerate(t) if x <= rest_time)
    output_rest = v["c2"][rest_index]
    high = (circuit.volts + 0.65) / 2
    level = (output_rest + high) / 2
    trigger = REST_SHARE * circuit.pulse
    # An edge counts once the output stays past the level for a little
    # while: the switching rings for nanoseconds.
    settle = SETTLE_SHARE * circuit.pulse
    start = crossing(t, v["c2"], level, 0.5 * trigger, True, settle)
    end = crossing(t, v["c2"], level, start, False, settle) if start is not None else None
    # Only a pulse the trigger started counts.
    if start is not None and start > trigger + TRIGGER_SHARE * circuit.pulse:
        start = end = None
    result = {"pulse": None if end is None else end - start, "started": start is not None}
    q1_current = [sign * x for x in waves["i(v.xq1.vic)"]]
    result["q1_ce"] = max(v["c1"])
    result["q1_cb"] = max(a - b for a, b in zip(v["c1"], v["b1"]))
    result["q2_ce"] = max(v["c2"])
    result["q2_cb"] = max(a - b for a, b in zip(v["c2"], v[base2]))
    result["q2_be_reverse"] = max(-x for x in v[base2])
    result["q1_be_reverse"] = max(-x for x in v["b1"])
    result["q1_ic"] = max(q1_current)
    r2 = timing_power(circuit, t, v)
    result["r2_rest_watts"] = r2[rest_index]
    if result["pulse"] is not None:
        result["r2_pulse_joules"] = integral(t, r2, start, end)
        result["r2_pulse_watts"] = result["r2_pulse_joules"] / result["pulse"]
    across = [a - b for a, b in zip(v["c1"], v["tn"])]
    result["c1_volts"] = max(abs(x) for x in across)
    # In the NPN form C1's positive end is Q1's collector, which rests high.
    result["c1_reverse"] = max(-x for x in across)
    return result


def timing_power(circuit, t, v):
    ohms = circuit.timing_ohms
    return [(s - n) ** 2 / ohms for s, n in zip(v["vcc"], v["tn"])]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("design", nargs=4, metavar="TYPE SUPPLY PULSE TOLERANCE")
    parser.add_argument("--kelvoran", default=os.path.join(os.path.dirname(__file__), "..",
                                                           "build", "bin", "kelvoran"))
    parser.add_argument("--as-computed", action="store_true")
    options = parser.parse_args()
    report = json.loads(subprocess.run([options.kelvoran, "design", *options.design, "--json"],
                                       capture_output=True, text=True, check=True).stdout)
    circuit = Circuit(report, as_advised=not options.as_computed)
    with tempfile.TemporaryDirectory(prefix="kelvoran-independent-") as folder:
        result = simulate(circuit, folder, "design")
    if result is None:
        print("ngspice did not reach the end of the run")
        return 1
    for name, value in result.items():
        print(f"{name:16} {value:.6g}" if isinstance(value, float) else f"{name:16} {value}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
