#!/usr/bin/python3
"""kelvoran's web page in headless Chromium, driven through WebDriver.

usage: page_test.py PAGE_DIR SCREEN_TO_PNG [PageTest.test_name...]

Serves PAGE_DIR from a local static server, types sessions into the page and
compares the canvas with the screens SCREEN_TO_PNG (the native build's tool)
makes for the same keys: every pixel must be equal, apart from the blinking
cursor where one is shown. The page's simulations are held to ngspice -b on
the netlists the native kelvoran beside SCREEN_TO_PNG writes.
"""

import base64
import functools
import http.server
import os
import re
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

PAGE_DIR = ""
SCREEN_TO_PNG = ""
TIMEOUT = 20  # seconds for any one screen to appear

WORKED_EXAMPLE = "\rN\r12\r.001\r5\r"
PNP_DESIGN = "P\r-12\r.001\r10\r"
# The same designs as the command line takes them.
WORKED_EXAMPLE_ARGUMENTS = ["n", "12", ".001", "5"]
PNP_DESIGN_ARGUMENTS = ["p", "-12", ".001", "10"]
SIMULATION_TIMEOUT = 60  # seconds for a simulation to show, the simulator's load included
FIRST_LOAD_LIMIT = 1_000_000  # bytes
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")

# The scripts' way to a picture's pixels: decoded by the browser itself.
PIXELS_SCRIPT = """
function load(url) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("a picture did not decode"));
    image.src = url;
  });
}
function pixels(source) {
  const scratch = document.createElement("canvas");
  scratch.width = source.width;
  scratch.height = source.height;
  const context = scratch.getContext("2d");
  context.drawImage(source, 0, 0);
  return context.getImageData(0, 0, source.width, source.height).data;
}
"""

# Compares a picture with a PNG (given as base64) decoded by the browser
# itself. The picture is the canvas, or a second image given as a URL. Answers
# the differing pixels, each as [x, y], at most 50 of them, and the total; a
# different size is reported as such.
COMPARE_SCRIPT = """
const [png, pictureUrl, done] = arguments;
""" + PIXELS_SCRIPT + """(async () => {
  const want = await load("data:image/png;base64," + png);
  const picture = pictureUrl ? await load(pictureUrl) : document.getElementById("canvas");
  if (want.width !== picture.width || want.height !== picture.height) {
    return {size: [picture.width, picture.height], expected: [want.width, want.height]};
  }
  const expected = pixels(want);
  const got = pixels(picture);
  const differing = [];
  let total = 0;
  for (let i = 0; i < expected.length; i += 4) {
    if (expected[i] !== got[i] || expected[i + 1] !== got[i + 1] || expected[i + 2] !== got[i + 2]) {
      total += 1;
      if (differing.length < 50) differing.push([(i / 4) % want.width, Math.floor(i / 4 / want.width)]);
    }
  }
  return {differing, total};
})().then(done, (error) => done({error: String(error)}));
"""


# Compares two screenshots (PNG, base64) pixel for pixel outside a rectangle
# given in CSS pixels; answers the number of differing pixels, or a size
# that differs.
COMPARE_OUTSIDE_SCRIPT = """
const [before, after, rect, done] = arguments;
""" + PIXELS_SCRIPT + """(async () => {
  const [a, b] = await Promise.all(
      [before, after].map((png) => load("data:image/png;base64," + png)));
  if (a.width !== b.width || a.height !== b.height) return {size: [b.width, b.height]};
  const ratio = window.devicePixelRatio || 1;
  const [left, top, right, bottom] = rect.map((v) => v * ratio);
  const pa = pixels(a), pb = pixels(b);
  let differing = 0, outside = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (x >= left && x < right && y >= top && y < bottom) continue;
      outside += 1;
      const i = (y * a.width + x) * 4;
      if (pa[i] !== pb[i] || pa[i + 1] !== pb[i + 1] || pa[i + 2] !== pb[i + 2]) differing += 1;
    }
  }
  return {differing, outside};
})().then(done, (error) => done({error: String(error)}));
"""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves quietly, keeping the path of every request."""

    def do_GET(self):
        self.server.requests.append(self.path)
        super().do_GET()

    def log_message(self, *args):
        pass


class StallingHandler(QuietHandler):
    """Sends the first megabyte of the simulator's WebAssembly, then nothing
    more until the server is shut down, as a connection that stalls."""

    def do_GET(self):
        if self.path != "/engine/spice.wasm":
            super().do_GET()
            return
        self.server.requests.append(self.path)
        path = os.path.join(self.directory, "engine", "spice.wasm")
        self.send_response(200)
        self.send_header("Content-Type", "application/wasm")
        self.send_header("Content-Length", str(os.path.getsize(path)))
        self.end_headers()
        with open(path, "rb") as wasm:
            self.wfile.write(wasm.read(1_000_000))
        self.wfile.flush()
        self.server.shut.wait(120)


class DelayingHandler(QuietHandler):
    """Serves the simulator's WebAssembly a second late."""

    def do_GET(self):
        if self.path == "/engine/spice.wasm":
            time.sleep(1)
        super().do_GET()


def serve(folder, handler_class=QuietHandler):
    handler = functools.partial(handler_class, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.requests = []
    server.shut = threading.Event()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def ngspice_printed(arguments):
    """What ngspice -b prints for the netlist the native kelvoran writes."""
    kelvoran = os.path.join(os.path.dirname(SCREEN_TO_PNG), "kelvoran")
    with tempfile.TemporaryDirectory() as folder:
        netlist = os.path.join(folder, "design.cir")
        subprocess.run([kelvoran, "design", *arguments, "--netlist", netlist], check=True,
                       stdout=subprocess.DEVNULL)
        run = subprocess.run(["ngspice", "-b", netlist], capture_output=True, text=True,
                             cwd=folder)
    return run.stdout + run.stderr


def ngspice_pulse(arguments):
    """The pulse ngspice -b measures on the netlist the native kelvoran writes."""
    printed = ngspice_printed(arguments)
    found = re.search(r"^pulse_width\s*=\s*(\S+)", printed, re.MULTILINE)
    if not found:
        raise AssertionError(f"ngspice -b measured no pulse:\n{printed}")
    return float(found.group(1))


def listening_addresses(port):
    """The local addresses of the sockets listening on a TCP port, as the
    kernel lists them."""
    addresses = []
    for table, width in (("/proc/net/tcp", 4), ("/proc/net/tcp6", 16)):
        try:
            with open(table) as rows:
                next(rows)
                for row in rows:
                    local, state = row.split()[1], row.split()[3]
                    address, hex_port = local.split(":")
                    if state != "0A" or int(hex_port, 16) != port:  # 0A: LISTEN
                        continue
                    raw = bytes.fromhex(address)
                    # The kernel writes each 32-bit word in the machine's order.
                    raw = b"".join(raw[i:i + 4][::-1] for i in range(0, width, 4))
                    family = socket.AF_INET if width == 4 else socket.AF_INET6
                    addresses.append(socket.inet_ntop(family, raw))
        except FileNotFoundError:
            pass
    return addresses


CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"


@functools.lru_cache(maxsize=None)
def sandbox_flags():
    """Chromium's sandbox refuses to run as root, and as a user it needs user
    namespaces, which a container, a chroot or AppArmor may withhold ("No
    usable sandbox!"). Only there does the browser run without one: it loads
    nothing but this tree's page from 127.0.0.1."""
    if os.geteuid() == 0:
        return ("--no-sandbox",)
    with tempfile.TemporaryDirectory(prefix="kelvoran-chromium-probe-") as profile:
        probe = subprocess.run([CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
                                "--disable-background-networking", "--disable-component-update",
                                "--disable-sync", f"--user-data-dir={profile}", "--dump-dom",
                                "about:blank"], capture_output=True, text=True,
                               stdin=subprocess.DEVNULL, check=False, timeout=120)
    return ("--no-sandbox",) if "No usable sandbox" in probe.stderr else ()


def start_chromium(*extra_flags):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--force-color-profile=srgb", "--window-size=1400,1100",
                 *extra_flags):
        options.add_argument(flag)
    profile = tempfile.mkdtemp(prefix="kelvoran-chromium-")
    options.add_argument(f"--user-data-dir={profile}")
    for flag in sandbox_flags():
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    return driver, profile


@functools.lru_cache(maxsize=None)
def reference_png(keys):
    """The screen_to_png picture of the screen a session stops at after the keys."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "screen.png")
        script = keys.replace("\\", "\\\\").replace("\r", "\\r").replace("\x1b", "\\e")
        subprocess.run([SCREEN_TO_PNG, "keys", script, out], check=True,
                       stderr=subprocess.DEVNULL)
        with open(out, "rb") as picture:
            return base64.b64encode(picture.read()).decode("ascii")


def cursor_only(differing):
    """Whether differing pixels are no more than an underline cursor: the two
    bottom pixel rows of one 8 x 16 cell."""
    cells = {(x // 8, y // 16) for x, y in differing}
    return len(cells) == 1 and all(y % 16 >= 14 for _, y in differing)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(PAGE_DIR)
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}/index.html"
        cls.driver, cls.profile = start_chromium()
        cls.driver.set_script_timeout(TIMEOUT)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        cls.server.shutdown()
        cls.server.server_close()

    def open_page(self, url=None):
        self.driver.get(url or self.url)
        self.wait_for(lambda: self.stat("firstFrame") is not None, "the first frame")

    def stat(self, name):
        return self.driver.execute_script(f"return Module.kelvoranPage.stats.{name};")

    def wait_for(self, condition, what):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.02)
        self.fail(f"timed out waiting for {what}")

    def type(self, keys):
        """Types a key text: \\r is Enter, \\x03 Ctrl-C, anything else as typed."""
        actions = ActionChains(self.driver)
        for key in keys:
            if key == "\r":
                actions.send_keys(Keys.ENTER)
            elif key == "\x03":
                actions.key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL)
            elif key == "\u2191":
                actions.send_keys(Keys.UP)
            else:
                actions.send_keys(key)
        actions.perform()

    def compare(self, keys, picture_url=None):
        return self.driver.execute_async_script(COMPARE_SCRIPT, reference_png(keys), picture_url)

    def assert_screen(self, keys, cursor_allowed=False):
        """The canvas comes to show what screen_to_png shows after the same keys."""
        result = {}

        def matches():
            nonlocal result
            result = self.compare(keys)
            differing = result.get("differing")
            if differing is None:
                return False
            return not differing or (cursor_allowed and cursor_only(differing))

        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if matches():
                return
            time.sleep(0.05)
        self.fail(f"the canvas never showed the screen of {keys!r}: {result}")

    def ended_text(self):
        return self.driver.execute_script(
            "const e = document.getElementById('ended'); return e.hidden ? null : e.innerText;")

    def assert_ended(self, detail=""):
        self.wait_for(lambda: self.ended_text() is not None, "the ended notice")
        text = self.ended_text()
        self.assertIn("The program has ended. Press Enter to start again.", text)
        if detail:
            self.assertIn(detail, text)

    def press_until_ended(self):
        """Presses a key until the program has ended: the failure report's
        closing sequence throws away the keys typed before it waits."""
        deadline = time.monotonic() + TIMEOUT
        while self.ended_text() is None:
            self.assertLess(time.monotonic(), deadline, "the program never ended")
            self.type("x")
            time.sleep(0.1)
        self.assert_ended()

    def test_designs_pixel_for_pixel_then_the_end_and_a_fresh_run(self):
        self.open_page()
        self.assert_screen("")
        self.type(WORKED_EXAMPLE)
        self.assert_screen(WORKED_EXAMPLE)
        self.type("Y" + PNP_DESIGN)
        self.assert_screen(WORKED_EXAMPLE + "Y" + PNP_DESIGN)
        screen = self.driver.find_element("id", "screen")
        before = screen.screenshot_as_base64
        layout = self.layout()
        self.type("N")
        self.assert_ended()
        self.assertEqual(self.driver.find_element("id", "ended-detail").text, "")
        # The last screen stays beside the notice, on the canvas and as seen:
        # the notice covers none of it, and nothing around it moves.
        self.assert_screen(WORKED_EXAMPLE + "Y" + PNP_DESIGN)
        notice = self.driver.execute_script("""
            return Array.from(document.querySelectorAll("#ended p"))
                .filter((p) => p.offsetHeight > 0)
                .map((p) => p.getBoundingClientRect())
                .map((r) => [r.left, r.top, r.right, r.bottom]);
        """)
        self.assertTrue(notice, "the notice shows nothing")
        canvas = layout["canvas"]
        for left, top, right, bottom in notice:
            overlap = min(right, canvas[2]) > max(left, canvas[0]) and \
                min(bottom, canvas[3]) > max(top, canvas[1])
            self.assertFalse(overlap, f"the notice {[left, top, right, bottom]} covers the "
                                      f"screen {canvas}")
        result = self.driver.execute_async_script(
            COMPARE_OUTSIDE_SCRIPT, before, screen.screenshot_as_base64, [0, 0, 0, 0])
        self.assertEqual(result.get("differing"), 0, result)
        self.assertEqual(self.layout(), layout, "the page moved when the notice came")
        self.type("\r")
        self.wait_for(lambda: self.ended_text() is None, "the notice to go")
        self.assert_screen("")

    def layout(self):
        """Where the screen's box, the canvas, the room under the screen and the
        help line are on the page, each as [left, top, right, bottom]."""
        return self.driver.execute_script("""
            const box = (id) => {
                const r = document.getElementById(id).getBoundingClientRect();
                return [r.left, r.top, r.right, r.bottom];
            };
            return {screen: box("screen"), canvas: box("canvas"),
                    under: box("under-screen"), help: box("help")};
        """)

    def test_text_and_graphics_screens_keep_one_box_and_nothing_under_it_moves(self):
        self.open_page()
        self.assert_screen("")
        title = self.layout()
        # The text screen's 640 x 400 canvas is centred in the 640 x 480 box.
        screen, canvas = title["screen"], title["canvas"]
        self.assertAlmostEqual((screen[3] - screen[1]) / (screen[2] - screen[0]), 480 / 640,
                               places=2)
        self.assertAlmostEqual(canvas[1] - screen[1], screen[3] - canvas[3], delta=0.5)
        self.assertAlmostEqual(canvas[0], screen[0], delta=0.5)
        self.type(WORKED_EXAMPLE)
        self.assert_screen(WORKED_EXAMPLE)
        design = self.layout()
        self.assertEqual(design["canvas"], design["screen"])
        for part in ("screen", "under", "help"):
            self.assertEqual(design[part], title[part], f"{part} moved between the screens")

    def simulation_shown(self):
        """What the page shows of the last simulation: the pulse the timing
        diagram marks, its traces' labels, the report and the fault line."""
        return self.driver.execute_script("""
            const svg = document.querySelector("#timing-diagram svg");
            const fault = document.getElementById("simulate-fault");
            return {
              pulse: svg ? svg.querySelector("#pulse-width").dataset.seconds : null,
              traces: svg ? Array.from(svg.querySelectorAll("g[id^='trace-']"))
                  .filter((g) => g.querySelector("polyline"))
                  .map((g) => g.dataset.label) : [],
              timeScale: svg ? svg.querySelector("#time-axis").dataset.pixelsPerSecond : null,
              report: document.getElementById("simulation-report").textContent,
              fault: fault.hidden ? "" : fault.textContent,
              status: document.getElementById("simulate-status").textContent,
            };
        """)

    def wait_for_simulation(self):
        """Waits for the page to show a simulation or a fault line."""
        deadline = time.monotonic() + SIMULATION_TIMEOUT
        while time.monotonic() < deadline:
            diagram = self.stat("diagramShown")
            shown = self.simulation_shown()
            if diagram is not None or shown["fault"]:
                return shown
            time.sleep(0.05)
        self.fail(f"the simulation never showed: {self.simulation_shown()}")

    def assert_simulated_as_ngspice(self, arguments):
        shown = self.wait_for_simulation()
        self.assertEqual(shown["fault"], "", shown)
        expected = ngspice_pulse(arguments)
        self.assertAlmostEqual(float(shown["pulse"]), expected, delta=expected / 100)
        self.assertEqual(len(shown["traces"]), 4, shown)
        self.assertTrue(all(shown["traces"]), shown)
        self.assertGreater(float(shown["timeScale"]), 0)
        self.assertIn("simulated", shown["report"])
        self.assertIn("rated", shown["report"])
        return shown

    def test_simulate_worked_example_and_pnp_design_as_ngspice_with_one_engine(self):
        # A server of its own: a port the browser has cached nothing from.
        server = serve(PAGE_DIR)
        try:
            self.open_page(f"http://127.0.0.1:{server.server_address[1]}/index.html")
            self.assert_screen("")
            first_load = self.driver.execute_script("""
                const entries = [...performance.getEntriesByType("navigation"),
                                 ...performance.getEntriesByType("resource")];
                return entries.reduce((sum, entry) => sum + entry.transferSize, 0);
            """)
            print(f"\nfirst load: {first_load} bytes transferred", file=sys.stderr)
            self.assertLess(first_load, FIRST_LOAD_LIMIT)
            self.type(WORKED_EXAMPLE)
            self.assert_screen(WORKED_EXAMPLE)
            simulator_files = ("/simulator_worker.mjs", "/engine/spice.mjs", "/engine/spice.wasm")
            self.assertFalse([path for path in server.requests if path in simulator_files],
                             "the simulator was fetched before it was asked for")
            self.driver.find_element("id", "simulate").click()
            self.assert_simulated_as_ngspice(WORKED_EXAMPLE_ARGUMENTS)
            # The next design, simulated from the keyboard: Tab to the
            # control, Enter; the loaded simulator does it.
            self.driver.find_element("id", "canvas").click()
            self.type("Y" + PNP_DESIGN)
            self.assert_screen(WORKED_EXAMPLE + "Y" + PNP_DESIGN)
            self.assertIsNone(self.stat("diagramShown"), "the last design's diagram stayed")
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            self.wait_for(lambda: self.driver.execute_script(
                "return document.activeElement.id;") == "simulate", "Tab to reach Simulate")
            ActionChains(self.driver).send_keys(Keys.ENTER).perform()
            shown = self.assert_simulated_as_ngspice(PNP_DESIGN_ARGUMENTS)
            self.assertIn("Q1 2N", shown["report"])
            for path in simulator_files:
                self.assertEqual(server.requests.count(path), 1, server.requests)
            self.assertEqual(self.stat("simulatorStarts"), 1)
        finally:
            server.shutdown()
            server.server_close()

    def test_a_design_without_a_pulse_or_that_ngspice_gives_up_says_so(self):
        self.open_page()
        no_pulse = "\rN\r3\r1000\r1\r"
        self.type(no_pulse)
        self.assert_screen(no_pulse)
        self.driver.find_element("id", "simulate").click()
        shown = self.wait_for_simulation()
        self.assertIn("No pulse", shown["fault"])
        self.assertEqual(shown["pulse"], "none")
        self.assertIn("none", shown["report"])
        # A design whose analysis ngspice gives up: its own reason, as the
        # command line gives it.
        given_up = "P\r-3\r1e-9\r10\r"
        self.assertIn("Timestep too small", ngspice_printed(["p", "-3", "1e-9", "10"]))
        self.driver.find_element("id", "canvas").click()
        self.type("Y" + given_up)
        self.assert_screen(no_pulse + "Y" + given_up)
        self.driver.find_element("id", "simulate").click()
        shown = self.wait_for_simulation()
        self.assertRegex(shown["fault"], r"^Not simulated: ngspice could not simulate the circuit: "
                                         r".*Timestep too small")

    def test_a_run_of_a_design_that_left_the_screen_leaves_no_word_behind(self):
        server = serve(PAGE_DIR, DelayingHandler)
        try:
            self.open_page(f"http://127.0.0.1:{server.server_address[1]}/index.html")
            self.type(WORKED_EXAMPLE)
            self.assert_screen(WORKED_EXAMPLE)
            self.driver.find_element("id", "simulate").click()
            self.driver.find_element("id", "canvas").click()
            self.type("Y")
            self.assert_screen(WORKED_EXAMPLE + "Y")
            self.wait_for(lambda: self.stat("simulations") == 1, "the run to end")
            shown = self.simulation_shown()
            self.assertEqual((shown["status"], shown["fault"]), ("", ""), shown)
        finally:
            server.shutdown()
            server.server_close()

    def page_copy(self, folder, change, handler_class):
        """A copy of the page, changed by `change(copy)`, served; answers its URL
        and the server."""
        copy = os.path.join(folder, "page")
        shutil.copytree(PAGE_DIR, copy)
        change(copy)
        server = serve(copy, handler_class)
        return f"http://127.0.0.1:{server.server_address[1]}/index.html", server

    def simulate_fault(self, change, handler_class=QuietHandler):
        """Simulates the worked example on a changed copy of the page and
        answers the fault line it shows, once the control can be used again."""
        with tempfile.TemporaryDirectory() as folder:
            url, server = self.page_copy(folder, change, handler_class)
            try:
                self.open_page(url)
                self.type(WORKED_EXAMPLE)
                self.assert_screen(WORKED_EXAMPLE)
                self.driver.find_element("id", "simulate").click()
                shown = self.wait_for_simulation()
                self.wait_for(lambda: self.driver.execute_script(
                    "return !document.getElementById('simulate').disabled;"),
                    "Simulate to be offered again")
                self.assertTrue(self.driver.execute_script(
                    "return document.getElementById('simulate-progress').hidden;"))
                return shown["fault"]
            finally:
                server.shut.set()
                server.shutdown()
                server.server_close()

    def test_simulator_faults_get_a_line_never_a_stuck_spinner(self):
        def without_wasm(copy):
            os.remove(os.path.join(copy, "engine", "spice.wasm"))

        self.assertRegex(self.simulate_fault(without_wasm),
                         r"Not simulated: engine/spice\.wasm: 404")

        def run_never_ends(copy):
            worker = os.path.join(copy, "simulator_worker.mjs")
            with open(worker) as script:
                text = script.read()
            self.assertIn("await simulation.runSim();", text)
            with open(worker, "w") as script:
                script.write(text.replace("await simulation.runSim();",
                                          "await new Promise(() => {});"))

        self.assertRegex(self.simulate_fault(run_never_ends),
                         r"the simulator did not finish within [0-9.]+ s and was stopped")
        # A download that stalls part of the way.
        self.assertRegex(self.simulate_fault(lambda copy: None, StallingHandler),
                         r"Not simulated: engine/spice\.wasm stopped coming after 1\.0 of "
                         r"[0-9.]+ MB \(no byte came for [0-9]+ s\)")

    def test_the_docs_serving_command_listens_on_loopback_only(self):
        with open(os.path.join(DOCS, "web-page.md"), encoding="utf-8") as document:
            command = next(line for line in document if line.startswith("python3 -m http.server"))
        words = shlex.split(command.split("#")[0])
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        words = [PAGE_DIR if word == "build-web/page" else str(port) if word == "8000" else word
                 for word in words]
        server = subprocess.Popen(words, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.wait_for(lambda: listening_addresses(port), f"{command.strip()} to listen")
            addresses = listening_addresses(port)
            self.assertTrue(all(a.startswith("127.") or a == "::1" for a in addresses), addresses)
        finally:
            server.terminate()
            server.wait()

    def test_rejected_supply_and_break_in_a_question(self):
        self.open_page()
        rejected = "\rN\r99\r"
        self.type(rejected)
        self.assert_screen(rejected, cursor_allowed=True)
        self.type("\r")
        self.assert_screen(rejected + "\r", cursor_allowed=True)
        bells = self.stat("bells")
        self.type("\u2191")  # the Up arrow is no editing key: the bell answers it
        self.wait_for(lambda: self.stat("bells") == bells + 1, "the bell")
        self.type("\x03")
        self.assert_screen(rejected + "\r\x03", cursor_allowed=True)
        self.press_until_ended()
        self.assertEqual(self.driver.find_element("id", "ended-detail").text, "")

    def test_pasted_answers_and_the_saved_picture(self):
        self.open_page()
        self.type("\r")
        self.driver.execute_script("""
            const text = new DataTransfer();
            text.setData("text/plain", arguments[0]);
            window.dispatchEvent(new ClipboardEvent("paste", {clipboardData: text}));
        """, "N\r\n12\r\n.001\r\n5\r\n")
        self.assert_screen(WORKED_EXAMPLE)
        url = self.driver.execute_script("""
            const save = document.getElementById("save");
            save.addEventListener("click", (event) => event.preventDefault(), {once: true});
            save.click();
            return save.href;
        """)
        self.assertTrue(url.startswith("data:image/png;base64,"))
        self.assertEqual(self.compare(WORKED_EXAMPLE, url).get("total"), 0)
        self.type("YQ\r")
        self.assert_ended()

    def test_a_narrow_window_shows_the_whole_screen_below_1x(self):
        self.driver.set_window_size(500, 700)
        try:
            self.open_page()
            fit = self.driver.execute_script("""
                const box = document.getElementById("canvas").getBoundingClientRect();
                const page = document.documentElement;
                return {left: box.left, right: box.right, top: box.top, bottom: box.bottom,
                        width: page.clientWidth, height: window.innerHeight,
                        scrollWidth: page.scrollWidth};
            """)
            self.assertGreaterEqual(fit["left"], 0, fit)
            self.assertLessEqual(fit["right"], fit["width"], fit)
            self.assertGreaterEqual(fit["top"], 0, fit)
            self.assertLessEqual(fit["bottom"], fit["height"], fit)
            self.assertLessEqual(fit["scrollWidth"], fit["width"], fit)
            self.assertGreater(fit["right"] - fit["left"], 400, "scaled far below what fits")
            self.type("\r")  # the program still runs and draws at that scale
            self.assert_screen("\r", cursor_allowed=True)
        finally:
            self.driver.set_window_size(1400, 1100)

    def test_tab_reaches_the_link_and_shift_tab_comes_back_with_a_focus_outline(self):
        self.open_page()

        def focused():
            return self.driver.execute_script("""
                const element = document.activeElement;
                return [element.id, getComputedStyle(element).outlineStyle];
            """)

        self.assertEqual(focused()[0], "canvas")
        ActionChains(self.driver).send_keys(Keys.TAB).perform()
        self.wait_for(lambda: focused()[0] == "save", "the link to take the focus")
        self.assertNotEqual(focused()[1], "none", "the link shows no focus outline")
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(
            Keys.SHIFT).perform()
        self.wait_for(lambda: focused()[0] == "canvas", "the screen to take the focus back")
        self.assertNotEqual(focused()[1], "none", "the screen shows no focus outline")
        # Neither Tab reached the program: Enter still leaves the title screen.
        self.type(WORKED_EXAMPLE)
        self.assert_screen(WORKED_EXAMPLE)

    def test_a_tap_brings_up_a_text_field_whose_typing_reaches_the_program(self):
        self.open_page()
        box = self.driver.execute_script("""
            const box = document.getElementById("canvas").getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];
        """)
        point = [{"x": box[0], "y": box[1]}]
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 1})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": point})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})
        self.wait_for(lambda: self.driver.execute_script(
            "return document.activeElement.id;") == "touch-keys", "the text field to be focused")

        def touch_type(text):
            # As a touch keyboard types: text into the field, no key names.
            self.driver.execute_cdp_cmd("Input.insertText", {"text": text})

        def touch_backspace():
            self.driver.execute_script("""
                const field = document.getElementById("touch-keys");
                field.value = "";
                field.dispatchEvent(new InputEvent("input", {inputType: "deleteContentBackward"}));
            """)

        def touch_enter():
            ActionChains(self.driver).send_keys(Keys.ENTER).perform()

        touch_enter()
        for answer in ("N", "13", "", ".001", "5"):
            if answer == "13":
                touch_type(answer)
                touch_backspace()
                touch_type("2")
            elif answer:
                touch_type(answer)
            if answer != "":
                touch_enter()
        self.assert_screen(WORKED_EXAMPLE)

    def test_value_files_are_read_from_the_page_for_every_design(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "page")
            shutil.copytree(PAGE_DIR, copy)
            value_file = os.path.join(copy, "KELVORAN", "5RESARY.DAT")
            os.rename(value_file, value_file + ".away")
            server = serve(copy)
            try:
                self.open_page(f"http://127.0.0.1:{server.server_address[1]}/index.html")
                self.type(WORKED_EXAMPLE)
                self.press_until_ended()
                self.assert_ended("in module KELVORAN at address")
                # Put back while the page stays loaded: the next design reads it.
                os.rename(value_file + ".away", value_file)
                self.type("\r")
                self.wait_for(lambda: self.ended_text() is None, "the notice to go")
                self.type(WORKED_EXAMPLE)
                self.assert_screen(WORKED_EXAMPLE)
            finally:
                server.shutdown()
                server.server_close()

    def test_a_page_without_its_program_says_so(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "page")
            shutil.copytree(PAGE_DIR, copy)
            os.remove(os.path.join(copy, "kelvoran.wasm"))
            server = serve(copy)
            try:
                self.driver.get(f"http://127.0.0.1:{server.server_address[1]}/index.html")
                self.wait_for(lambda: self.ended_text() is not None, "the notice")
                self.assertIn("kelvoran could not start", self.ended_text())
                self.assertIn("Reload the page", self.ended_text())
            finally:
                server.shutdown()
                server.server_close()

    def test_from_a_file_url_the_page_runs_where_allowed_and_says_why_where_not(self):
        page_url = "file://" + os.path.abspath(os.path.join(PAGE_DIR, "index.html"))
        # Where it does not, the page says why instead of staying black.
        self.driver.get(page_url)
        self.wait_for(lambda: self.ended_text() is not None, "the notice")
        self.assertIn("kelvoran could not start", self.ended_text())
        self.assertIn("serve the folder", self.ended_text())
        driver, profile = start_chromium("--allow-file-access-from-files")
        own = self.driver
        try:
            self.driver = driver
            driver.set_script_timeout(TIMEOUT)
            self.open_page(page_url)
            self.type(WORKED_EXAMPLE)  # the value files are read from beside the page
            self.assert_screen(WORKED_EXAMPLE)
        finally:
            self.driver = own
            driver.quit()
            shutil.rmtree(profile, ignore_errors=True)


def main():
    global PAGE_DIR, SCREEN_TO_PNG
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    PAGE_DIR, SCREEN_TO_PNG = sys.argv[1], sys.argv[2]
    for needed in (os.path.join(PAGE_DIR, "index.html"), SCREEN_TO_PNG):
        if not os.path.exists(needed):
            print(f"page_test: {needed} is missing; build it first", file=sys.stderr)
            return 1
    # Names of tests behind the two folders run those alone.
    result = unittest.main(argv=[sys.argv[0], "-v", *sys.argv[3:]], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
