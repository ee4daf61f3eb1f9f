#pragma once
// LRMSD (the receptor fixed) and iRMSD of a rigidly placed ligand from sums made
// once per run, in double, each with an interval that holds both it and what the
// atom-by-atom measure gives (single-precision placed atoms, its own sums).
#include <optional>

#include "geometry/pose_placement.h"
#include "quality/quality_reference.h"

namespace ostrel {

// A conformation as one map of the ligand as read, x' = m (x - origin) + t,
// the very turns the placement applies, and how its rounding grows.
struct PoseMap {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double origin[3] = {0, 0, 0};
    double t[3] = {0, 0, 0};
    // A placed atom lies within spreadFactor * |x - origin| + shiftFactor * |x'|
    // (Å) of x'.
    double spreadFactor = 0;
    double shiftFactor = 0;
};

// None before a conformation is started.
std::optional<PoseMap> poseMapOf(const PosePlacement& placement);

// Matched points x (the moving ones, as read) against targets y, about their centres.
struct PairSums {
    double n = 0;
    double xc[3] = {0, 0, 0}, yc[3] = {0, 0, 0};
    double sxx[3][3] = {}, sxy[3][3] = {};        // sum (x - xc)(x - xc)', sum (x - xc)(y - yc)'
    double syy = 0;                               // sum |y - yc|^2
    double rx[3] = {0, 0, 0}, ry[3] = {0, 0, 0};  // sum (x - xc), sum (y - yc): what rounding left
    double xSpread = 0, ySpread = 0;              // the largest |x - xc|, |y - yc|
};

struct RigidRmsdSums {
    PairSums ligand;        // the matched ligand backbone against its native places
    PairSums interfaceLig;  // the interface backbone's ligand part
    PairSums interfaceRec;  // and its receptor part, which no pose moves
};

RigidRmsdSums makeRigidRmsdSums(const QualityReference& ref);

struct BoundedRmsd {
    double value = 0;  // Å
    double low = 0, high = 0;
};

struct RigidRmsds {
    BoundedRmsd lrmsd, irmsd;
};

RigidRmsds rigidRmsds(const RigidRmsdSums& sums, const PoseMap& map);

}  // namespace ostrel
