#!/usr/bin/env bash
# The quick start's build (the program target alone, into a fresh build
# folder), then `cmake --install` into a fresh prefix: the program, its value
# files and its manual page must all be there, the program must find its
# value files from there, and the install says how to reach the program.
#
# usage: install_after_quick_start.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
build="$work/build"
prefix="$work/prefix"

"$source_dir/scripts/build-program.sh" "$build" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; echo "FAILED: the quick start's build" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "FAILED: cmake --install after the quick start's build" >&2; exit 1; }

failed=0
# The install says how to reach the program where its bin folder is off the
# PATH, and nothing where it is on it.
hint="kelvoran: $prefix/bin is not on your PATH"
if ! grep -qF "$hint" "$work/install.log" ||
   ! grep -qF "echo 'export PATH=\"$prefix/bin:\$PATH\"' >> ~/.profile" "$work/install.log"; then
  cat "$work/install.log" >&2
  echo "FAILED: cmake --install into a folder off the PATH says not how to reach it" >&2
  failed=1
fi
if PATH="$prefix/bin:$PATH" cmake --install "$build" --prefix "$prefix" 2>&1 | grep -q "kelvoran:"; then
  echo "FAILED: cmake --install into a folder on the PATH gives a hint all the same" >&2
  failed=1
fi
for file in bin/kelvoran share/man/man1/kelvoran.1.gz \
            share/kelvoran/C/KELVORAN/1RESARY.DAT share/kelvoran/C/KELVORAN/5RESARY.DAT \
            share/kelvoran/C/KELVORAN/10RESARY.DAT; do
  if [ ! -s "$prefix/$file" ]; then
    echo "FAILED: $file is not installed" >&2
    failed=1
  fi
done

if ! command -v man >/dev/null; then
  echo "FAILED: man is missing: run scripts/install-dependencies.sh --test" >&2
  exit 1
fi
found="$(man -M "$prefix/share/man" -w kelvoran 2>&1)" || true
if [ "$found" != "$prefix/share/man/man1/kelvoran.1.gz" ]; then
  echo "FAILED: man -M $prefix/share/man finds no page kelvoran: $found" >&2
  failed=1
fi
if ! MANWIDTH=80 man -M "$prefix/share/man" kelvoran 2>/dev/null | grep -q "kelvoran design"; then
  echo "FAILED: man -M $prefix/share/man kelvoran shows no command line" >&2
  failed=1
fi

# The installed program reads the installed value files.
design="$("$prefix/bin/kelvoran" design n 12 1ms 5 2>&1)" || true
if [[ "$design" != *"R2      15 K"* ]]; then
  echo "FAILED: the installed program made no design: $design" >&2
  failed=1
fi
exit "$failed"
