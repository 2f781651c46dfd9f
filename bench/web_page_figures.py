#!/usr/bin/python3
"""Figures of kelvoran's web page in headless Chromium: the size of the page's
files, the time from loading the page to the title screen, and the time from
a key press to the canvas showing it.

usage: web_page_figures.py PAGE_DIR SCREEN_TO_PNG   (build-web/page build/bin/screen_to_png)
"""

import os
import statistics
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import page_test  # noqa: E402  the page test's server and browser


class Figures(page_test.PageTest):
    def test_figures(self):
        files = [os.path.join(root, name) for root, _, names in os.walk(page_test.PAGE_DIR)
                 for name in names]
        size = sum(os.path.getsize(path) for path in files)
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
        print(f"\npage files: {size} bytes in {len(files)} files\n"
              f"load to title screen: median {statistics.median(loads):.0f} ms, "
              f"max {max(loads):.0f} ms of {len(loads)} loads\n"
              f"key to canvas: median {statistics.median(latencies):.1f} ms, "
              f"max {max(latencies):.1f} ms of {len(latencies)} keys")


if __name__ == "__main__":
    page_test.PAGE_DIR, page_test.SCREEN_TO_PNG = sys.argv[1], sys.argv[2]
    suite = unittest.defaultTestLoader.loadTestsFromName("test_figures", Figures)
    sys.exit(0 if unittest.TextTestRunner().run(suite).wasSuccessful() else 1)
