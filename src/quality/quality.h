#pragma once
// The CAPRI measures and DockQ of one pose against the native complex.
#include <cstdint>
#include <optional>
#include <vector>

#include "quality/quality_reference.h"
#include "quality/rigid_rmsd.h"
#include "quality/superpose.h"
#include "values/decimals.h"
#include "core/structure.h"
#include "geometry/pose_placement.h"
#include "search/contact_index.h"
#include "search/two_distance_pairs.h"
#include "values/quality_values.h"

namespace ostrel {

// Checked from high down.
CapriClass capriClass(double fnat, double lrmsd, double irmsd);
double dockQ(double fnat, double lrmsd, double irmsd);

// A worker's buffers, sized once for the reference.
struct QualityWork {
    std::vector<LigandAtom> askedHeavy;  // the heavy atoms that may touch the receptor, measured or not
    std::vector<TwoQueryAtom> asked;     // those asked for contacts (measured), clashes (may lie that close) or both
    std::vector<ResiduePair> pairs;
    std::vector<ResiduePair> clashPairs;
    ContactScratch scratch, clashScratch;
    TwoDistanceScratch searchedScratch;
    std::optional<ReachCubes> cubes;  // about the reference's index, for the contacts and clashes of many poses
    std::vector<double> ligBackbone;  // the pose's matched ligand backbone, x y z
    std::vector<double> interface;    // the pose's interface backbone, receptor part first
    PointColumns representatives, backbone, centres;  // the pose's copies of the atoms and points read
    RigidRmsdSums rigid;                              // for the RMSDs of a placement, without its atoms
    PointColumns interfaceRead, interfacePlaced;      // the interface's ligand atoms as read, and a pose's copies
    PoseQuality last;                                 // the last pose's measures
};

// reachCubes: for a run whose poses are many beside the receptor's atoms, so
// that the cubes each pose makes serve many more.
QualityWork makeQualityWork(const QualityReference& ref, bool reachCubes = false);
// One per reference.
std::vector<QualityWork> makeQualityWorks(const std::vector<QualityReference>& refs, bool reachCubes = false);

// How a pose's LRMSD and iRMSD are found. atoms: from its placed atoms, one by
// one. closedForm, with a placement: from the placement's map and the run's sums
// where every printed figure that depends on them (their three decimals, DockQ's
// four, the CAPRI class) is the same anywhere within the bound on how far the
// atom-by-atom values lie; from the atoms, the one in doubt or both, where it is
// not. The measures then carry that bound (exact false), for what compares them.
enum class RmsdPath { atoms, closedForm };

// What the run's interface search knows of a pose: the receptor residues of
// its interface, at a cutoff that holds every 5 Å contact
// (interfaceHoldsContacts), the placed ligand's spheres it made and the ligand
// residues that may come within the cutoff (null: any may).
struct SearchedPose {
    std::span<const std::int32_t> recInterface;
    const SphereSet* ligSpheres = nullptr;
    const std::vector<std::int32_t>* ligNear = nullptr;
};

// placed: the ligand in the pose, atoms in the ligand's order. With a
// placement, placed is its copy, and the atoms read are asked for first.
// searched, when given, lets the contacts and clashes be found about the
// search's interface alone.
PoseQuality measurePose(const QualityReference& ref, const Structure& placed, QualityWork& work,
                        PosePlacement* placement = nullptr, RmsdPath path = RmsdPath::atoms,
                        const SearchedPose* searched = nullptr);

// LRMSD (asPlaced) and iRMSD (after) of the pose a placement was started on,
// atom by atom, only the backbone placed (as copies): the bits measurePose gives them.
RmsdPair rmsdsOfPlacement(const QualityReference& ref, QualityWork& work, const PosePlacement& placement);

// The measures against each mapping's reference (works: one per reference):
// those of the best DockQ, ties to the earlier mapping, whose index q.mapping
// gives. Where bounds leave the best in doubt, every mapping is measured atom by atom.
PoseQuality measureBestMapping(const std::vector<QualityReference>& refs, const Structure& placed,
                               std::vector<QualityWork>& works, PosePlacement* placement = nullptr,
                               RmsdPath path = RmsdPath::atoms, const SearchedPose* searched = nullptr);

}  // namespace ostrel
