#!/usr/bin/env python3
"""kelvoran design ... --kicad FILE opened in KiCad 6.0.11 itself.

KiCad 6.0 has no command line for schematics, so eeschema runs under Xvfb
with a configuration folder of its own (no first-run dialog, two hotkeys)
and xdotool works it as a user would: it exports KiCad's netlist and its
SPICE netlist and runs the electrical rules check. For an NPN and a PNP
design without the base remedy, two with it (one written to standard
output) and one exactly as computed, whose junction breaks down, the test
requires that the file loads, that the rules check finds
no error and no warning, that KiCad's netlist joins the pins as the
schematic's own reading does, that every footprint is in Debian's library,
that KiCad's SPICE export is the circuit of --netlist, and that ngspice on
that export, as KiCad writes it, gives the pulse of --simulate within 1 %.
C1's footprint is held against the cans bipolar electrolytics are sold in.

usage: eeschema_test.py KELVORAN_BINARY WORK_FOLDER
       eeschema_test.py KELVORAN_BINARY WORK_FOLDER --picture PNG [DESIGN...]
The second form saves the design (the worked example, n 12 1ms 5, without
one) as KiCad shows it.
A missing KiCad fails the test under CI (CI set) and skips it elsewhere
(exit status 77), saying so.
"""
import concurrent.futures
import json
import os
import pathlib
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schematic_nets  # noqa: E402
import schematic_nets_test  # noqa: E402

BINARY = ""
WORK = pathlib.Path()
FOOTPRINTS = pathlib.Path("/usr/share/kicad/footprints")
NEEDED = {"eeschema": "kicad", "Xvfb": "xvfb", "xdotool": "xdotool", "ngspice": "ngspice"}
SKIPPED = 77

# How long KiCad may take for a window or a file on a slow machine.
PATIENCE = 60
SCREEN = (1600, 1000)
HOTKEYS = {"eeschema.EditorControl.exportNetlist": "F9", "eeschema.InspectionTool.runERC": "F11"}

# Where eeschema's default window (1280 x 720) and its dialogs have what the
# test clicks: an empty spot of the canvas right of the page, the netlist
# dialog's KiCad and Spice tabs, the rules check's Save button.
EMPTY_CANVAS = (1150, 300)
KICAD_TAB = (44, 23)
SPICE_TAB = (300, 23)
SAVE_REPORT = (687, 325)

# NPN and PNP without the base remedy, and with it, film and electrolytic C1;
# and as computed, where Q2's emitter-base junction breaks down and cuts the
# pulse to less than half.
DESIGNS = {
    "npn": ["n", "3.5", "1ms", "5"],
    "pnp": ["p", "-3.5", "10ms", "5"],
    "npn-remedy": ["n", "12", "1ms", "5"],
    "pnp-remedy": ["p", "-24", "10", "5"],
    "npn-computed": ["n", "12", "1ms", "5", "--as-computed"],
}
# This one goes through standard output into the folder of another.
THROUGH_STANDARD_OUTPUT = "pnp"


def kelvoran(arguments, **options):
    result = subprocess.run([BINARY, "design", *arguments], capture_output=True,
                            stdin=subprocess.DEVNULL, check=False, **options)
    if result.returncode != 0:
        raise AssertionError(f"{arguments}: exit {result.returncode}: {result.stderr.decode()}")
    return result.stdout


class Display:
    """An Xvfb server on a free display, its screen readable as a file."""

    def __init__(self, folder):
        self.screen_file = folder / "Xvfb_screen0"
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-fbdir", str(folder)],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.name = ":" + number
        # It names its display before every client can connect.
        deadline = time.monotonic() + PATIENCE
        while subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=self.name),
                             capture_output=True, check=False).returncode != 0:
            if time.monotonic() > deadline:
                raise AssertionError(f"Xvfb on {self.name} takes no client")
            time.sleep(0.1)

    def close(self):
        self.server.terminate()
        self.server.wait()

    def picture(self, path, box):
        """The screen (Xvfb's XWD file) as a PNG picture of the box (x0, y0, x1, y1)."""
        data = self.screen_file.read_bytes()
        header = struct.unpack(">25I", data[:100])
        size, width, height = header[0], header[4], header[5]
        byte_order, bits, line = header[6], header[11], header[12]
        colours = header[19]
        if bits != 32:
            raise AssertionError(f"Xvfb screen of {bits} bits a pixel")
        start = size + colours * 12
        x0, y0, x1, y1 = box
        rows = []
        for y in range(y0, y1):
            row = data[start + y * line + x0 * 4:start + y * line + x1 * 4]
            pixels = bytearray()
            for at in range(0, len(row), 4):
                b, g, r = (row[at], row[at + 1], row[at + 2]) if byte_order == 0 else (
                    row[at + 3], row[at + 2], row[at + 1])
                pixels += bytes((r, g, b))
            rows.append(b"\0" + bytes(pixels))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(
                ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", x1 - x0, y1 - y0, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
        pathlib.Path(path).write_bytes(png)


class Eeschema:
    """eeschema on one schematic, worked through xdotool."""

    def __init__(self, display, configuration, schematic):
        self.display = display
        self.schematic = schematic
        self.environment = dict(os.environ, DISPLAY=display.name,
                                KICAD_CONFIG_HOME=str(configuration))
        # Now and then GTK cannot open a display that has just come up, with
        # several at once on a busy machine: eeschema is started again then.
        for attempt in range(3):
            self.log = tempfile.TemporaryFile()
            self.process = subprocess.Popen(["eeschema", str(schematic)], env=self.environment,
                                            stdout=self.log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
            # The window is titled "[no schematic loaded]" until it has loaded
            # the file, then after it; a file that does not load leaves it so.
            try:
                self.window = self.wait_for_window(rf"^{re.escape(schematic.stem)} \[.*Schematic Editor$")
                return
            except AssertionError as failure:
                self.close()
                if attempt == 2 or "Unable to initialize GTK" not in str(failure):
                    raise
            time.sleep(1)

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass  # it has ended, and so have its children
        self.process.wait()

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.environment, capture_output=True,
                              text=True, check=False).stdout.strip()

    def windows(self):
        found = self.xdotool("search", "--name", ".")
        return {self.xdotool("getwindowname", window): window for window in found.split()}

    def wait_for_window(self, pattern):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                self.log.seek(0)
                raise AssertionError(f"eeschema ended with {self.process.returncode}: "
                                     + self.log.read().decode(errors="replace")[-2000:])
            titles = self.windows()
            for title in titles:
                # A file that does not load answers with a window titled Error,
                # one open in another eeschema with File Open Error; one not
                # fully annotated asks to annotate it; a logged warning stops
                # eeschema too.
                if (title in ("Error", "File Open Error") or title.startswith("Annotate")
                        or title.endswith("Warning")):
                    self.stuck(f"eeschema shows the window {title!r} for {self.schematic}")
            for title, window in titles.items():
                if re.search(pattern, title):
                    time.sleep(0.5)  # until it takes keys
                    return window
            time.sleep(0.2)
        self.stuck(f"no window {pattern!r} came; there are {sorted(self.windows())}")

    def stuck(self, message):
        """Fails, with the screen saved beside the schematic to show why."""
        shot = self.schematic.with_name(self.schematic.stem + "-screen.png")
        self.display.picture(shot, (0, 0, *SCREEN))
        raise AssertionError(f"{message}; the screen is in {shot}")

    def click(self, window, spot):
        # No window manager gives the keyboard to a window: a click does.
        self.xdotool("mousemove", "--window", window, str(spot[0]), str(spot[1]))
        time.sleep(0.3)  # so a tooltip over the spot goes first
        self.xdotool("click", "1")
        time.sleep(0.3)

    def key(self, window, key):
        self.xdotool("key", "--window", window, key)

    def hotkey(self, action):
        self.click(self.window, EMPTY_CANVAS)
        self.key(self.window, HOTKEYS[action])

    def save_as_offered(self, title, path):
        """Accepts the file dialog's name beside the schematic and waits for the file."""
        if path.exists():
            path.unlink()
        self.key(self.wait_for_window("^" + re.escape(title) + "$"), "Return")
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if path.exists() and path.stat().st_size > 0:
                time.sleep(0.3)  # written whole
                return path.read_text(encoding="utf-8")
            time.sleep(0.2)
        raise AssertionError(f"eeschema wrote no {path}")

    def netlist(self, tab, ending):
        self.hotkey("eeschema.EditorControl.exportNetlist")
        dialog = self.wait_for_window("^Export Netlist$")
        self.click(dialog, tab)
        self.key(dialog, "Return")
        return self.save_as_offered("Save Netlist File", self.schematic.with_suffix(ending))

    def rules_check(self):
        self.hotkey("eeschema.InspectionTool.runERC")
        dialog = self.wait_for_window("^Electrical Rules Checker$")
        self.key(dialog, "Return")
        time.sleep(2)
        self.click(dialog, SAVE_REPORT)
        report = self.save_as_offered("Save Report to File", self.schematic.parent / "ERC.rpt")
        self.key(dialog, "Escape")
        return report

    def picture(self, path):
        """The whole sheet in a larger window, as KiCad draws it."""
        self.xdotool("windowsize", self.window, str(SCREEN[0]), str(SCREEN[1]))
        time.sleep(1)
        self.click(self.window, (SCREEN[0] - 50, 300))
        self.key(self.window, "Home")  # zoom to fit
        time.sleep(2)
        # The canvas, without the menus, toolbars and status bar.
        self.display.picture(path, (198, 72, 1392, 910))


def configuration(folder):
    """A KiCad settings folder that asks nothing at the first start."""
    settings = folder / "6.0"
    settings.mkdir(parents=True)
    (settings / "kicad_common.json").write_text("{}\n")
    (settings / "sym-lib-table").write_text("(sym_lib_table\n)\n")
    (settings / "user.hotkeys").write_text("".join(f"{a}\t{k}\n" for a, k in HOTKEYS.items()))
    return folder


def pulse_of(ngspice_output):
    match = re.search(r"^pulse_width\s*=\s*([-+.\deE]+)", ngspice_output, re.M)
    if not match:
        raise AssertionError("ngspice measured no pulse:\n" + ngspice_output[-2000:])
    return float(match.group(1))


class EeschemaTest(unittest.TestCase):
    def export(self, name, arguments):
        """The design's schematic, its netlist, parts list and simulated pulse,
        and whether it is as computed."""
        folder = WORK / name
        folder.mkdir(parents=True, exist_ok=True)
        schematic = folder / f"{name}.kicad_sch"
        if name == THROUGH_STANDARD_OUTPUT:
            # Opened beside the library and table a file of the same design brought.
            kelvoran([*arguments, "--kicad", str(folder / "as-a-file.kicad_sch")])
            schematic.write_bytes(kelvoran([*arguments, "--kicad", "-"]))
            self.assertEqual(schematic.read_bytes(), (folder / "as-a-file.kicad_sch").read_bytes())
        else:
            kelvoran([*arguments, "--kicad", str(schematic)])
        netlist = kelvoran([*arguments, "--netlist", "-"]).decode()
        parts = schematic_nets_test.parts_list(arguments)
        simulated = json.loads(kelvoran([*arguments, "--simulate", "--json"]))
        return (schematic, netlist, parts, simulated["simulation"]["pulse_seconds"],
                "--as-computed" in arguments)

    def test_kicad_opens_checks_and_simulates_each_design(self):
        WORK.mkdir(parents=True, exist_ok=True)
        exported = {name: self.export(name, arguments) for name, arguments in DESIGNS.items()}
        # Each design in a KiCad of its own, on a display of its own, all at once.
        with concurrent.futures.ThreadPoolExecutor(len(DESIGNS)) as pool:
            runs = {name: pool.submit(self.check, *files) for name, files in exported.items()}
        for name, run in runs.items():
            with self.subTest(design=" ".join(DESIGNS[name])):
                run.result()

    def check(self, schematic, netlist, parts, simulated_pulse, as_computed):
        text = schematic.read_text(encoding="utf-8")
        self.assertEqual(schematic_nets_test.problems(text, netlist, parts, as_computed), [])
        with tempfile.TemporaryDirectory(prefix="kelvoran-kicad-") as scratch:
            display = Display(pathlib.Path(scratch))
            try:
                editor = Eeschema(display, configuration(pathlib.Path(scratch) / "config"), schematic)
                try:
                    kicad_netlist = editor.netlist(KICAD_TAB, ".net")
                    spice = editor.netlist(SPICE_TAB, ".cir")
                    report = editor.rules_check()
                finally:
                    editor.close()
            finally:
                display.close()

        counts = re.search(r"ERC messages: (\d+) +Errors (\d+) +Warnings (\d+)", report)
        self.assertIsNotNone(counts, report)
        self.assertEqual(counts.groups(), ("0", "0", "0"), report)

        # KiCad's netlist joins the pins of the parts on the board as the
        # schematic's own reading does, and names footprints Debian has.
        exported = schematic_nets.parse(kicad_netlist)
        components = schematic_nets.child(exported, "components")
        on_board = {}
        for component in schematic_nets.children(components, "comp"):
            footprint = schematic_nets.child(component, "footprint")[1]
            on_board[schematic_nets.child(component, "ref")[1]] = footprint
            library, _, item = footprint.partition(":")
            self.assertTrue((FOOTPRINTS / f"{library}.pretty" / f"{item}.kicad_mod").is_file(),
                            f"no footprint {footprint} in {FOOTPRINTS}")
        kicad_nets = set()
        for net in schematic_nets.children(schematic_nets.child(exported, "nets"), "net"):
            kicad_nets.add(frozenset((schematic_nets.child(node, "ref")[1], schematic_nets.child(node, "pin")[1])
                                     for node in schematic_nets.children(net, "node")))
        own = schematic_nets.Schematic(text)
        self.assertEqual(kicad_nets, own.pin_groups(set(on_board)))
        self.assertEqual(set(on_board), {part.reference for part in own.parts
                                         if part.on_board and not part.reference.startswith("#")})

        # KiCad's SPICE export is the netlist's circuit, and simulates to its pulse.
        differs = schematic_nets.same_circuit(
            schematic_nets.spice_elements(spice),
            schematic_nets.spice_elements(netlist, leave_out=schematic_nets_test.leakage))
        self.assertIsNone(differs)
        ran = subprocess.run(["ngspice", "-b", schematic.with_suffix(".cir").name], cwd=schematic.parent,
                             capture_output=True, text=True, stdin=subprocess.DEVNULL, check=False,
                             timeout=300)
        self.assertEqual(ran.returncode, 0, ran.stderr[-2000:])
        self.assertAlmostEqual(pulse_of(ran.stdout), simulated_pulse, delta=0.01 * simulated_pulse)

    def test_c1s_footprint_holds_the_capacitor_as_sold(self):
        # Bipolar aluminium electrolytics as catalogues sell them, the can's
        # diameter in mm: a C1 on a footprint too small cannot be fitted, and
        # one marked + where the library has a non-polar one misleads.
        sold = [(["n", "5", "100ms", "5"], "10 µF", "6.3 V", 5),
                (["n", "12", "10", "5"], "1000 µF", "16 V", 16),
                (["p", "-80", "10", "5"], "1000 µF", "100 V", 25),
                (["p", "-80", "100", "5"], "10000 µF", "100 V", 50)]
        # Each radial footprint of the library, by the can it takes.
        radial = {}
        for path in (FOOTPRINTS / "Capacitor_THT.pretty").glob("*Radial_D*.kicad_mod"):
            description = re.search(r'\(descr "([^"]*)"', path.read_text(encoding="utf-8")).group(1)
            diameter = float(re.search(r"diameter=([\d.]+)mm", description).group(1))
            radial["Capacitor_THT:" + path.stem] = (diameter, "Non-Polar" in description)
        folder = WORK / "footprints"
        folder.mkdir(parents=True, exist_ok=True)
        for arguments, value, volts, can in sold:
            with self.subTest(c1=f"{value} {volts}"):
                schematic = folder / "c1.kicad_sch"
                kelvoran([*arguments, "--kicad", str(schematic)])
                c1 = next(part for part in schematic_nets.Schematic(schematic.read_text(encoding="utf-8")).parts
                          if part.reference == "C1")
                self.assertEqual((c1.value, c1.fields["Rating"].split(" bipolar")[0]), (value, volts))
                fitting = {name: held for name, held in radial.items() if held[0] >= can}
                footprint = c1.fields["Footprint"]
                if not fitting:
                    self.assertEqual(footprint, "", "no footprint of the library holds the can")
                    continue
                self.assertIn(footprint, radial)
                diameter, non_polar = radial[footprint]
                self.assertGreaterEqual(diameter, can, footprint)
                self.assertLessEqual(diameter, 1.5 * can, footprint)
                if any(non_polar for _, non_polar in fitting.values()):
                    self.assertTrue(non_polar, f"{footprint} is marked +; C1 has no + end")


def missing():
    return [f"{program} (package {package})" for program, package in NEEDED.items()
            if shutil.which(program) is None]


def save_picture(path, design):
    folder = pathlib.Path(tempfile.mkdtemp(prefix="kelvoran-kicad-"))
    display = Display(folder)
    try:
        schematic = WORK / "picture" / "monostable.kicad_sch"
        schematic.parent.mkdir(parents=True)
        kelvoran([*(design or ["n", "12", "1ms", "5"]), "--kicad", str(schematic)])
        editor = Eeschema(display, configuration(folder / "config"), schematic)
        try:
            editor.picture(path)
        finally:
            editor.close()
    finally:
        display.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    global BINARY, WORK
    BINARY, WORK = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    schematic_nets_test.BINARY = BINARY
    absent = missing()
    if absent:
        message = "the KiCad test needs " + ", ".join(absent) + ": run scripts/install-dependencies.sh --test"
        if os.environ.get("CI"):
            print("FAILED: " + message, file=sys.stderr)
            return 1
        print("SKIPPED: " + message, file=sys.stderr)
        return SKIPPED
    shutil.rmtree(WORK, ignore_errors=True)
    if len(sys.argv) >= 5 and sys.argv[3] == "--picture":
        save_picture(pathlib.Path(sys.argv[4]).resolve(), sys.argv[5:])
        return 0
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(EeschemaTest)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
