#pragma once
// The CAPRI measures and DockQ of one pose against the native complex.
#include <cstdint>
#include <vector>

#include "quality/quality_reference.h"
#include "core/structure.h"
#include "geometry/pose_placement.h"
#include "search/contact_index.h"
#include "values/quality_values.h"

namespace ostrel {

// Checked from high down.
CapriClass capriClass(double fnat, double lrmsd, double irmsd);
double dockQ(double fnat, double lrmsd, double irmsd);

// A worker's buffers, sized once for the reference.
struct QualityWork {
    std::vector<LigandAtom> asked;       // the measured atoms that may touch the receptor
    std::vector<LigandAtom> askedHeavy;  // the heavy atoms that may, measured or not
    std::vector<ResiduePair> pairs;
    std::vector<ResiduePair> clashPairs;
    ContactScratch scratch;
    std::vector<double> ligBackbone;         // the pose's matched ligand backbone, x y z
    std::vector<double> interface;           // the pose's interface backbone, receptor part first
    PointColumns representatives, backbone;  // the pose's copies of the atoms read
};

QualityWork makeQualityWork(const QualityReference& ref);
// One per reference.
std::vector<QualityWork> makeQualityWorks(const std::vector<QualityReference>& refs);

// placed: the ligand in the pose, atoms in the ligand's order. With a
// placement, placed is its copy, and the atoms read are asked for first.
PoseQuality measurePose(const QualityReference& ref, const Structure& placed, QualityWork& work,
                        PosePlacement* placement = nullptr);

// The measures against each mapping's reference (works: one per reference):
// those of the best DockQ, ties to the earlier mapping, whose index q.mapping gives.
PoseQuality measureBestMapping(const std::vector<QualityReference>& refs, const Structure& placed,
                               std::vector<QualityWork>& works, PosePlacement* placement = nullptr);

}  // namespace ostrel
