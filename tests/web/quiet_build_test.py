#!/usr/bin/python3
"""The web build says nothing but its progress, on a system whose environment
names a certificate file that is not there (NODE_EXTRA_CA_CERTS, as a fresh
root has it before ca-certificates is installed).

usage: quiet_build_test.py SOURCE_DIR

Configures a web build of SOURCE_DIR in a new folder and builds the value
files: that links a generator with Emscripten and runs it, the two ways the
build runs Node (the page's own link goes through the same launcher).
"""

import os
import subprocess
import sys
import tempfile

TOOLCHAIN = "/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake"


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    source = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="kelvoran-quiet-build-") as build:
        missing = os.path.join(build, "no-such-certificates.crt")
        env = dict(os.environ, NODE_EXTRA_CA_CERTS=missing)
        output = ""
        for command in (["cmake", "-S", source, "-B", build, "--toolchain", TOOLCHAIN,
                         "-DCMAKE_BUILD_TYPE=Release", "-DKELVORAN_TESTS=OFF",
                         "-DKELVORAN_BENCHMARKS=OFF"],
                        ["cmake", "--build", build, "--target", "kelvoran_data"]):
            run = subprocess.run(command, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, check=False)
            output += run.stdout
            if run.returncode != 0:
                print(output)
                print(f"quiet_build_test: {' '.join(command)} failed", file=sys.stderr)
                return 1
        warnings = [line for line in output.splitlines() if "warning" in line.lower()]
        if warnings:
            print(output)
            print(f"quiet_build_test: the build warned {len(warnings)} times", file=sys.stderr)
            return 1
        print("the web build printed no warning")
    return 0


if __name__ == "__main__":
    sys.exit(main())
