#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "design/design_result.h"
#include "kicad/sheet.h"

namespace kelvoran::kicad {

// The design's circuit as a KiCad sheet: as the design check advises
// building it (its transistor, the diode and resistor at Q2's base where it
// advises them), or, not as advised, exactly as computed. The parts carry
// the parts list's values, tolerances and ratings, footprints of KiCad's
// library and the fields KiCad's simulator reads; the supply, a trigger like
// the netlist's and the simulator's directives are there for the simulation
// only. `generator` names the program in the title block.
Sheet MonostableSheet(const DesignResult& result, bool asAdvised, std::string_view generator);

// That sheet as a KiCad 6 schematic file; the same design gives the same bytes.
std::string MonostableSchematic(const DesignResult& result, bool asAdvised,
                                std::string_view generator);

// The project's symbol library table with the library of the schematics'
// symbols beside them: a new table where there is none, the table with the
// library's entry added where it lacks one, none where it has it already.
// Throws std::invalid_argument for text that is no symbol library table.
std::optional<std::string> LibraryTableWithOurs(const std::optional<std::string>& existing);

}  // namespace kelvoran::kicad
