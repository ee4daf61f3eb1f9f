#pragma once
// The CAPRI measures and DockQ of one pose against the native complex.
#include <cstdint>
#include <vector>

#include "analysis/quality_reference.h"
#include "core/struct.h"
#include "search/contact_index.h"

namespace ostrel {

// Ordered from worst to best.
enum class CapriClass : std::uint8_t { incorrect, acceptable, medium, high };

const char* capriName(CapriClass c);

struct PoseQuality {
    double fnat = 0;     // native contacts kept / native contacts
    double fnonnat = 0;  // pose contacts not native / pose contacts; 0 without contacts
    double f1 = 0;
    double lrmsd = 0;  // Å
    double irmsd = 0;  // Å
    double dockq = 0;
    CapriClass capri = CapriClass::incorrect;
};

// Checked from high down.
CapriClass capriClass(double fnat, double lrmsd, double irmsd);
double dockQ(double fnat, double lrmsd, double irmsd);

// A worker's buffers, sized once for the reference.
struct QualityWork {
    std::vector<LigandAtom> asked;  // the measured atoms that may touch the receptor
    std::vector<ResiduePair> pairs;
    ContactScratch scratch;
    std::vector<double> ligBackbone;  // the pose's matched ligand backbone, x y z
    std::vector<double> interface;    // the pose's interface backbone, receptor part first
};

QualityWork makeQualityWork(const QualityReference& ref);

// placed: the ligand in the pose, atoms in the ligand's order.
PoseQuality measurePose(const QualityReference& ref, const pdb_values& placed, QualityWork& work);

}  // namespace ostrel
