#!/usr/bin/python3
"""Figures of kelvoran's web page in headless Chromium: the size of the page's
files (as they are and gzip-compressed), the time from loading the page to the
title screen, the time from a key press to the canvas showing it, and the
page's CPU time while the Y/N question polls for a key.

usage: web_page_figures.py PAGE_DIR SCREEN_TO_PNG   (build-web/page build/bin/screen_to_png)
"""

import gzip
import os
import statistics
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import page_test  # noqa: E402  the page test's server and browser


class Figures(page_test.PageTest):
    def test_figures(self):
        files = [os.path.join(root, name) for root, _, names in os.walk(page_test.PAGE_DIR)
                 for name in names]
        size = sum(os.path.getsize(path) for path in files)
        compressed = 0
        for path in files:
            with open(path, "rb") as contents:
                compressed += len(gzip.compress(contents.read()))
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
        print(f"\npage files: {size} bytes in {len(files)} files, {compressed} gzip-compressed\n"
              f"load to title screen: median {statistics.median(loads):.0f} ms, "
              f"max {max(loads):.0f} ms of {len(loads)} loads\n"
              f"key to canvas: median {statistics.median(latencies):.1f} ms, "
              f"max {max(latencies):.1f} ms of {len(latencies)} keys\n"
              f"CPU while the Y/N question waits: {idle:.1%} of a core")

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
    suite = unittest.defaultTestLoader.loadTestsFromName("test_figures", Figures)
    sys.exit(0 if unittest.TextTestRunner().run(suite).wasSuccessful() else 1)
