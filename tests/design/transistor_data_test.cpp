// The figures the design check reckons with are the ones ngspice reads from
// each part's model card.
#include "design/transistor_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/ngspice_runner.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

// A circuit of one transistor with the part's card as the netlist writes
// it, which prints the model's parameters.
std::string CardCircuit(const TransistorData& part) {
  return std::string("model card of ") + std::string(part.part) + "\n" +
         "V1 c 0 1\nQ1 c c 0 QX\n.model QX " + (part.pnp ? "PNP" : "NPN") + "(\n+ " +
         std::string(part.modelParameters) + ")\n" +
         ".control\nop\n"
         "print @qx[bf] @qx[is] @qx[ise] @qx[ne] @qx[ikf] @qx[vaf] @qx[cje] @qx[cjc]\n"
         ".endc\n.end\n";
}

TEST(TransistorData, FiguresAreTheModelCardsAsNgspiceReadsThem) {
  const std::optional<fs::path> ngspice = FindNgspice();
  ASSERT_TRUE(ngspice) << "ngspice is not installed: scripts/install-dependencies.sh --test";
  const TemporaryFolder folder;
  std::vector<fs::path> netlists;
  for (const TransistorData& part : KnownTransistors()) {
    netlists.push_back(folder.path() / (std::string(part.part) + ".cir"));
    WriteBytes(netlists.back(), CardCircuit(part));
  }
  const std::vector<SpiceRun> runs = RunNgspice(*ngspice, netlists, 4);
  ASSERT_EQ(runs.size(), KnownTransistors().size());
  for (std::size_t index = 0; index < runs.size(); ++index) {
    const TransistorData& part = KnownTransistors()[index];
    const SpiceRun& run = runs[index];
    SCOPED_TRACE(part.part);
    const auto read = [&](const char* name) {
      const std::optional<double> value = run.Measure(std::string("@qx[") + name + "]");
      EXPECT_TRUE(value) << name << " not printed; see " << run.output;
      return value.value_or(NAN);
    };
    // ngspice prints seven significant digits.
    const auto expectSame = [](double card, double field, const char* name) {
      EXPECT_NEAR(card, field, std::fabs(field) * 1e-6) << name;
    };
    expectSame(read("bf"), part.forwardBeta, "BF");
    expectSame(read("is"), part.saturationAmperes, "IS");
    expectSame(read("ise"), part.leakageAmperes, "ISE");
    expectSame(read("ne"), part.leakageEmission, "NE");
    expectSame(read("ikf"), part.kneeAmperes, "IKF");
    expectSame(read("vaf"), part.earlyVolts, "VAF");
    // The junctions' sum to three significant digits.
    const double junctions = read("cje") + read("cjc");
    const double digit = std::pow(10.0, std::floor(std::log10(junctions)) - 2);
    expectSame(std::round(junctions / digit) * digit, part.junctionFarads, "CJE + CJC");
  }
}

}  // namespace
}  // namespace kelvoran::testing
