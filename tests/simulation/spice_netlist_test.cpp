#include "simulation/spice_netlist.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kelvoran::testing {
namespace {

MonostableDesign Design(float isPnp, std::string part, float volts) {
  MonostableDesign design;
  design.designType.assign(1, isPnp == 1 ? 'P' : 'N');
  design.isPnp = isPnp;
  design.transistorPart = std::move(part);
  design.supplyVolts = volts;
  design.pulseSeconds = 0.001f;
  design.timingCapacitor = 1e-7f;
  design.standardCollectorResistor = 12000;
  design.standardTimingResistor = 15000;
  return design;
}

// The netlist of a record with the check of it.
std::string Netlist(const MonostableDesign& design, NetlistOptions options = {}) {
  return SpiceNetlist({design, CheckDesign(design, {})}, options);
}

bool Has(const std::string& netlist, const std::string& line) {
  return netlist.find("\n" + line + "\n") != std::string::npos;
}

// The simulation test runs these netlists; here only what differs by form and
// by option, which a simulation that passes could still get wrong.
TEST(SpiceNetlistTest, FormAndRemedyChangeTheirLinesOnly) {
  const std::string npn = Netlist(Design(0, "2N5089", 12));
  EXPECT_TRUE(Has(npn, "VCC vcc 0 DC 12"));
  EXPECT_TRUE(Has(npn, "DB tn b2 D1N4148"));
  // 0.65 V over a tenth of R2's current at 12 V, the nearest E12 value.
  EXPECT_TRUE(Has(npn, "RBE b2 0 10000"));
  EXPECT_TRUE(Has(npn, "Q2 c2 b2 0 Q2N5089"));
  EXPECT_TRUE(Has(npn, "+ vce_max=25 vbc_max=30 vbe_max=3 ic_max=0.05)"));

  const std::string drawn = Netlist(Design(0, "2N5089", 12), {.asAdvised = false});
  EXPECT_EQ(drawn.find("DB "), std::string::npos);
  EXPECT_EQ(drawn.find("RBE "), std::string::npos);
  EXPECT_TRUE(Has(drawn, "Q2 c2 tn 0 Q2N5089"));
  EXPECT_TRUE(Has(drawn, ".meas tran q2_be_reverse_peak MAX par('-v(tn)')"));

  // Mirrored: a negative rail, both diodes reversed, magnitudes of the peaks;
  // at 80 V the advised higher-voltage part replaces the 2N3906.
  const std::string pnp = Netlist(Design(1, "2N3906", 80));
  EXPECT_TRUE(Has(pnp, "VCC vcc 0 DC -80"));
  EXPECT_TRUE(Has(pnp, "DB b2 tn D1N4148"));
  EXPECT_TRUE(Has(pnp, "DT trig tn D1N4148"));
  EXPECT_TRUE(Has(pnp, ".model Q2N5401 PNP("));
  EXPECT_TRUE(Has(pnp, "Q2 c2 b2 0 Q2N5401"));
  EXPECT_TRUE(Has(Netlist(Design(1, "2N3906", 80), {.asAdvised = false}), "Q2 c2 tn 0 Q2N3906"));
  EXPECT_TRUE(Has(pnp, ".meas tran q1_ce_peak MAX par('-v(c1)')"));
  EXPECT_TRUE(Has(pnp, ".meas tran q2_cb_peak MAX par('v(b2)-v(c2)')"));

  // Below its base's rating the circuit needs no remedy, and gets none.
  const std::string low = Netlist(Design(0, "2N918", 3));
  EXPECT_EQ(low.find("DB "), std::string::npos);
}

// What lets ngspice show the drawn circuit's failure: each junction breaks
// down at its part's rated Vebo, the right way round for the form, and an
// electrolytic C1 can leak.
TEST(SpiceNetlistTest, JunctionsBreakDownAtTheirRatingAndLeakageIsOffered) {
  const std::string npn =
      Netlist(Design(0, "2N5089", 12), {.asAdvised = false, .junctionBreakdown = true});
  EXPECT_TRUE(Has(npn, "DZ1 b1 0 DBE2N5089"));
  EXPECT_TRUE(Has(npn, "DZ2 tn 0 DBE2N5089"));
  EXPECT_TRUE(Has(npn, ".model DBE2N5089 D(IS=1e-20 BV=3 IBV=10u)"));
  EXPECT_TRUE(Has(npn, ".meas tran q1_ic_peak MAX @q1[ic]"));

  const std::string pnp = Netlist(Design(1, "2N3906", 80), {.junctionBreakdown = true});
  EXPECT_TRUE(Has(pnp, "DZ2 0 b2 DBE2N5401"));
  EXPECT_TRUE(Has(pnp, ".model DBE2N5401 D(IS=1e-20 BV=5 IBV=10u)"));
  EXPECT_TRUE(Has(pnp, ".meas tran q2_ic_peak MIN @q2[ic]"));
  EXPECT_TRUE(Has(pnp, ".meas tran rbe_rest_power FIND @rbe[p] AT=9e-05"));
  EXPECT_EQ(pnp.find("RLEAK"), std::string::npos);  // a film capacitor
  EXPECT_EQ(Netlist(Design(1, "2N3906", 80)).find("DZ"), std::string::npos);

  MonostableDesign electrolytic = Design(0, "2N5089", 12);
  electrolytic.timingCapacitor = 1e-3f;
  // A bipolar electrolytic's datasheet leakage, 0.03 x C x V.
  EXPECT_TRUE(Has(Netlist(electrolytic), "* RLEAK c1 tn 33333.33"));
  EXPECT_TRUE(Has(Netlist(electrolytic, {.worstCaseLeakage = true}), "RLEAK c1 tn 33333.33"));
}

TEST(SpiceNetlistTest, UnknownTransistorIsRefused) {
  EXPECT_THROW(Netlist(Design(0, "BC547", 12)), std::invalid_argument);
}

}  // namespace
}  // namespace kelvoran::testing
