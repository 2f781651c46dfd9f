#!/usr/bin/python3
"""Figures of kelvoran's web page in headless Chromium: the size of the page's
files (as they are and gzip-compressed), what its first load transfers, the
simulator's files before and after the build trims them, the time from
loading the page to the title screen, from a key press to the canvas showing
it, and from a click on Simulate to the timing diagram (cold: the simulator
fetched, compiled and started; warm: loaded), the memory the simulator takes,
and the page's CPU time while the Y/N question polls for a key.

usage: web_page_figures.py PAGE_DIR SCREEN_TO_PNG [PICTURE]
       (build-web/page build/bin/screen_to_png [docs/web-page-simulation.png])

With PICTURE it also saves a screenshot of the page showing the worked
example's simulation there.
"""

import gzip
import os
import statistics
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import page_test  # noqa: E402  the page test's server and browser

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ENGINE_PACKAGE = os.path.join(SOURCE, "web", "node_modules", "eecircuit-engine", "dist",
                              "eecircuit-engine.mjs")
PICTURE = None


def sizes(paths):
    """The files' bytes as they are and gzip-compressed (level 9), added up."""
    raw = compressed = 0
    for path in paths:
        with open(path, "rb") as contents:
            data = contents.read()
        raw += len(data)
        compressed += len(gzip.compress(data, 9))
    return raw, compressed


def chromium_rss(profile):
    """The resident memory of the Chromium processes of one profile, in bytes."""
    total = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if profile.encode() not in cmdline.read():
                    continue
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            pass
    return total


class Figures(page_test.PageTest):
    def test_figures(self):
        page = page_test.PAGE_DIR
        files = [os.path.join(root, name) for root, _, names in os.walk(page) for name in names]
        engine = [path for path in files if os.sep + "engine" + os.sep in path]
        first = [path for path in files if path not in engine]
        page_raw, page_gz = sizes(first)
        trimmed_raw, trimmed_gz = sizes(engine)
        package_raw, package_gz = sizes([ENGINE_PACKAGE])
        wasm_raw, wasm_gz = sizes([os.path.join(page, "engine", "spice.wasm")])
        loads = []
        for _ in range(10):
            self.open_page()
            loads.append(self.stat("firstFrame"))
        self.type("\r")
        self.wait_for(lambda: self.stat("frames") >= 2, "the first question")
        latencies = []
        for key in "1234567890" * 3:
            frames = self.stat("frames")
            self.type(key)
            self.wait_for(lambda: self.stat("frames") > frames, "the typed key")
            latencies.append(self.stat("lastFrame") - self.stat("lastKey"))
        idle = self.idle_cpu_share()
        cold, warm, memory, first_load = self.simulations()
        print(f"\npage files outside engine/: {page_raw} bytes in {len(first)} files, "
              f"{page_gz} gzip-compressed; the first load transfers {first_load} bytes\n"
              f"simulator as packaged: {package_raw} bytes, {package_gz} gzip-compressed\n"
              f"simulator as the page loads it: {trimmed_raw} bytes in {len(engine)} files, "
              f"{trimmed_gz} gzip-compressed (its WebAssembly {wasm_raw}, {wasm_gz})\n"
              f"load to title screen: median {statistics.median(loads):.0f} ms, "
              f"max {max(loads):.0f} ms of {len(loads)} loads\n"
              f"key to canvas: median {statistics.median(latencies):.1f} ms, "
              f"max {max(latencies):.1f} ms of {len(latencies)} keys\n"
              f"Simulate to timing diagram: cold median {statistics.median(cold):.0f} ms "
              f"(max {max(cold):.0f} of {len(cold)}), warm median "
              f"{statistics.median(warm):.0f} ms (max {max(warm):.0f} of {len(warm)})\n"
              f"memory: the simulator's WebAssembly {memory['simulator'] / 1e6:.1f} MB; "
              f"Chromium's processes {memory['before'] / 1e6:.0f} MB before the first "
              f"simulation, {memory['after'] / 1e6:.0f} MB after\n"
              f"CPU while the Y/N question waits: {idle:.1%} of a core")

    def click_to_diagram(self):
        self.driver.find_element("id", "simulate").click()
        self.wait_for_simulation()
        return self.stat("diagramShown") - self.stat("simulateClick")

    def simulations(self, colds=3, warms=10):
        """Click-to-diagram times, cold (each on a fresh server, so nothing is
        cached) and warm, and the memory taken."""
        cold, warm, memory = [], [], {}
        for run in range(colds):
            server = page_test.serve(page_test.PAGE_DIR)
            try:
                self.open_page(f"http://127.0.0.1:{server.server_address[1]}/index.html")
                self.assert_screen("")
                first_load = self.driver.execute_script("""
                    return [...performance.getEntriesByType("navigation"),
                            ...performance.getEntriesByType("resource")]
                        .reduce((sum, entry) => sum + entry.transferSize, 0);
                """)
                self.type(page_test.WORKED_EXAMPLE)
                self.assert_screen(page_test.WORKED_EXAMPLE)
                if run == 0:
                    memory["before"] = chromium_rss(self.profile)
                cold.append(self.click_to_diagram())
                if run == 0:
                    for _ in range(warms):
                        warm.append(self.click_to_diagram())
                    memory["after"] = chromium_rss(self.profile)
                    memory["simulator"] = self.stat("simulatorMemoryBytes")
                    if PICTURE:
                        self.driver.set_window_size(1000, 1900)
                        time.sleep(0.5)
                        self.driver.save_screenshot(PICTURE)
                        self.driver.set_window_size(1400, 1100)
            finally:
                server.shutdown()
                server.server_close()
        return cold, warm, memory, first_load

    def idle_cpu_share(self, seconds=3.0):
        """The share of one core the page's main thread uses at the Y/N question."""
        self.open_page()
        self.type(page_test.WORKED_EXAMPLE)
        self.assert_screen(page_test.WORKED_EXAMPLE)
        self.driver.execute_cdp_cmd("Performance.enable", {})

        def task_seconds():
            metrics = self.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        before = task_seconds()
        time.sleep(seconds)
        return (task_seconds() - before) / seconds


if __name__ == "__main__":
    page_test.PAGE_DIR, page_test.SCREEN_TO_PNG = sys.argv[1], sys.argv[2]
    PICTURE = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    suite = unittest.defaultTestLoader.loadTestsFromName("test_figures", Figures)
    sys.exit(0 if unittest.TextTestRunner().run(suite).wasSuccessful() else 1)
