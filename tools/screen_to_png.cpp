// Saves a screen of the program as a PNG picture, for a person to look at:
//
//   screen_to_png npn|pnp OUT.png     the design screen's schematic, either form
//   screen_to_png keys TEXT OUT.png   the screen a whole session shows once the
//                                     typed keys run out: a key script of the
//                                     tests ("N\r", "{Left}", ...) in which \r
//                                     is Enter, \e Esc and \\ a backslash
//   screen_to_png docs FOLDER         every picture of the program's screens
//                                     that the docs show, into FOLDER
//                                     (`screen_to_png docs docs` makes them
//                                     anew after the screens change)
//
// e.g. screen_to_png keys '\rN\r12\r.001\r5\r' design.png
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/output_files.h"
#include "cli/screen_png.h"
#include "console/console.h"
#include "design_record/monostable_design.h"
#include "design_screen/schematic.h"
#include "driver/program.h"
#include "support/key_script.h"
#include "support/memory_machine.h"

namespace {

using kelvoran::platform::MemoryMachine;

// The docs' pictures of the program's screens, each the screen a session
// stops at after its keys.
struct DocPicture {
  std::string_view file;
  std::string_view keys;
};

constexpr std::array<DocPicture, 5> kDocPictures{{
    {"title-screen.png", ""},
    {"entry-dialog.png", "\rN\r2\r"},  // a supply voltage rejected
    {"design-npn.png", "\rN\r12\r.001\r5\r"},
    {"design-pnp.png", "\rP\r-12\r.001\r10\r"},
    {"design-check.png", "\rP\r-80\r1\r5\r"},  // the design check's lines at their fullest
}};

std::string Unescape(std::string_view text) {
  std::string keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      keys += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'r':
        keys += '\r';
        break;
      case 'e':
        keys += '\x1b';
        break;
      default:
        keys += text[i];
    }
  }
  return keys;
}

void DrawForm(MemoryMachine& machine, bool pnp) {
  kelvoran::console::Console console(machine);
  kelvoran::MonostableDesign design;
  design.isPnp = pnp ? 1.0f : 0.0f;
  kelvoran::DrawSchematic(console, design);
}

void RunSession(MemoryMachine& machine, std::string_view keys) {
  kelvoran::testing::TypeScript(machine, keys);
  try {
    const auto end = kelvoran::RunProgram(machine);
    std::fprintf(stderr, "the program ended with exit code %d before the keys ran out\n",
                 end.exitCode);
  } catch (const kelvoran::platform::ScriptExhausted&) {
    // The screen stands as the program left it while waiting for a key.
  }
}

int Usage() {
  std::fputs(
      "usage: screen_to_png npn|pnp OUT.png\n       screen_to_png keys TEXT OUT.png\n"
      "       screen_to_png docs FOLDER\n",
      stderr);
  return 2;
}

int WriteDocPictures(const std::filesystem::path& folder) {
  for (const DocPicture& picture : kDocPictures) {
    MemoryMachine machine(KELVORAN_DRIVE_DIR);
    RunSession(machine, picture.keys);
    try {
      kelvoran::cli::WriteFileBytes(folder / picture.file,
                                    kelvoran::cli::EncodeScreenPng(machine.screen()));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string_view what = argv[1];
  if (what == "docs" && argc == 3) return WriteDocPictures(argv[2]);
  MemoryMachine machine(KELVORAN_DRIVE_DIR);
  const char* out = nullptr;
  if ((what == "npn" || what == "pnp") && argc == 3) {
    DrawForm(machine, what == "pnp");
    out = argv[2];
  } else if (what == "keys" && argc == 4) {
    RunSession(machine, Unescape(argv[2]));
    out = argv[3];
  } else {
    return Usage();
  }
  try {
    kelvoran::cli::WriteFileBytes(out, kelvoran::cli::EncodeScreenPng(machine.screen()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
