#include "design/transistor_data.h"

#include <algorithm>
#include <array>

namespace kelvoran {

namespace {

constexpr std::array<TransistorData, 8> kTransistors{{
    {"2N918", false, 15, 30, 3, 0.05f, 104, 5.08e-15, 4.88e-12, 2.0, 3.0e-2, 70, 5.4e-12, 5e-7f,
     5e-7f,
     "IS=5.08E-15 NF=1.0 BF=104 VAF=70 IKF=3.0E-02 ISE=4.88E-12 NE=2.0 BR=4 NR=1.0\n"
     "+ VAR=12 XTB=1.5 RE=1.8E+01 RB=7.3E+01 RC=7.3E+00 CJE=2.4E-12 CJC=3.0E-12\n"
     "+ TF=2.3E-10 TR=2.1E-08"},
    {"2N5089", false, 25, 30, 3, 0.05f, 1434, 5.911e-15, 5.911e-15, 1.421, 15.4e-3, 62.37, 8.99e-12,
     1.5e-6f, 6.2e-7f,
     "IS=5.911f XTI=3 EG=1.11 VAF=62.37 BF=1.434K NE=1.421 ISE=5.911f IKF=15.4m\n"
     "+ XTB=1.5 BR=1.262 NC=2 ISC=0 IKR=0 RC=1.61 CJC=4.017p MJC=.3174 VJC=.75 FC=.5\n"
     "+ CJE=4.973p MJE=.4146 VJE=.75 TR=4.671n TF=822.3p ITF=.35 VTF=4 XTF=7 RB=10"},
    {"2N3904", false, 40, 60, 6, 0.2f, 416.4, 6.734e-15, 6.734e-15, 1.259, 66.78e-3, 74.03,
     8.13e-12, 5e-6f, 5e-6f,
     "IS=6.734f XTI=3 EG=1.11 VAF=74.03 BF=416.4 NE=1.259 ISE=6.734f IKF=66.78m\n"
     "+ XTB=1.5 BR=.7371 NC=2 ISC=0 IKR=0 RC=1 CJC=3.638p MJC=.3085 VJC=.75 FC=.5\n"
     "+ CJE=4.493p MJE=.2593 VJE=.75 TR=239.5n TF=301.2p ITF=.4 VTF=4 XTF=2 RB=10"},
    {"MPSA56", true, 80, 80, 4, 0.5f, 208, 50.7e-15, 28.1e-12, 2.0, 0.4, 161, 131e-12, 5e-6f, 5e-6f,
     "IS=50.7F NF=1 BF=208 VAF=161 IKF=.4 ISE=28.1P NE=2 BR=4 NR=1 VAR=16 IKR=.6\n"
     "+ RE=.103 RB=.412 RC=41.2M XTB=1.5 CJE=96.7P VJE=1.1 MJE=.5 CJC=34.3P VJC=.3\n"
     "+ MJC=.3 TF=978P TR=679N"},
    {"2N5087", true, 50, 50, 3, 0.05f, 254.1, 6.734e-15, 6.734e-15, 1.741, 0.1962, 45.7, 13.7e-12,
     3e-6f, 9e-7f,
     "IS=6.734f XTI=3 EG=1.11 VAF=45.7 BF=254.1 NE=1.741 ISE=6.734f IKF=.1962\n"
     "+ XTB=1.5 BR=2.683 NC=2 ISC=0 IKR=0 RC=1.67 CJC=6.2p MJC=.301 VJC=.75 FC=.5\n"
     "+ CJE=7.5p MJE=.2861 VJE=.75 TR=10.1n TF=467.8p ITF=.17 VTF=5 XTF=8 RB=10"},
    {"2N3906", true, 40, 40, 5, 0.2f, 180.7, 1.41e-15, 0, 1.5, 80e-3, 18.7, 17.8e-12, 5e-6f, 5e-6f,
     "IS=1.41f XTI=3 EG=1.11 VAF=18.7 BF=180.7 NE=1.5 ISE=0 IKF=80m XTB=1.5\n"
     "+ BR=4.977 NC=2 ISC=0 IKR=0 RC=2.5 CJC=9.728p MJC=.5776 VJC=.75 FC=.5\n"
     "+ CJE=8.063p MJE=.3677 VJE=.75 TR=33.42n TF=179.3p ITF=.4 VTF=4 XTF=6 RB=10"},
    {"2N5551", false, 160, 180, 6, 0.6f, 242.6, 2.511e-15, 2.511e-15, 1.249, 0.3458, 100, 23.7e-12,
     4e-6f, 4e-6f,
     "IS=2.511f XTI=3 EG=1.11 VAF=100 BF=242.6 NE=1.249 ISE=2.511f IKF=.3458\n"
     "+ XTB=1.5 BR=3.197 NC=2 ISC=0 IKR=0 RC=1 CJC=4.883p MJC=.3047 VJC=.75 FC=.5\n"
     "+ CJE=18.79p MJE=.3416 VJE=.75 TR=1.202n TF=560p ITF=50m VTF=5 XTF=8 RB=10"},
    {"2N5401", true, 150, 160, 5, 0.6f, 132.1, 21.48e-15, 21.48e-15, 1.375, 0.1848, 100, 91.0e-12,
     7e-6f, 7e-6f,
     "IS=21.48f XTI=3 EG=1.11 VAF=100 BF=132.1 NE=1.375 ISE=21.48f IKF=.1848\n"
     "+ XTB=1.5 BR=3.661 NC=2 ISC=0 IKR=0 RC=1.6 CJC=17.63p MJC=.5312 VJC=.75 FC=.5\n"
     "+ CJE=73.39p MJE=.3777 VJE=.75 TR=1.476n TF=641.9p"},
}};

// Positions in the table above, counted from 0: 6 is the 2N5551 and 7 the 2N5401. A row inserted
// ahead of them shifts both.
constexpr std::size_t kHigherVoltageNpn = 6;
constexpr std::size_t kHigherVoltagePnp = 7;
// Compares the polarity alone, so another part of the right polarity at these positions would
// still compile.
static_assert(!kTransistors[kHigherVoltageNpn].pnp && kTransistors[kHigherVoltagePnp].pnp);

}  // namespace

// The match is exact and case-sensitive.
const TransistorData* TransistorDataOf(std::string_view part) {
  const auto* data = std::ranges::find(kTransistors, part, &TransistorData::part);
  return data != kTransistors.end() ? data : nullptr;
}

std::span<const TransistorData> KnownTransistors() {
  return kTransistors;
}

const TransistorData& HigherVoltageTransistor(bool pnp) {
  return kTransistors[pnp ? kHigherVoltagePnp : kHigherVoltageNpn];
}

}  // namespace kelvoran
