#pragma once
// The ligand's reference orientation and its placement for one conformation.
// Angles in radians; turns are right-handed.
#include <cstddef>
#include <cstdint>

#include "core/structure.h"
#include "core/docking_results.h"

namespace ostrel {

// The angles (alpha, beta, gamma) of the ligand as read, from its centre, CA1 and CA5.
void referenceAngles(const Structure& pdb, float& alpha, float& beta, float& gamma);

// The point at distance R from (x0, y0, z0) in the direction (theta, phi).
void sphericalToCartesian(float& x, float& y, float& z, float x0, float y0, float z0, float R, float theta, float phi);

// One conformation's placement. alpha, beta and gamma are the docking angles
// less the ligand's reference angles; alpha0 and beta0 are the conformation's
// own alpha and beta, which place the turn axes.
struct Pose {
    float R = 0;                           // Å, from the receptor's centre
    float theta = 0, phi = 0;              // direction of the placement centre
    float alpha = 0, beta = 0, gamma = 0;  // turns
    float alpha0 = 0, beta0 = 0;           // axes
};

// Slot nConf of the docking results, less the reference angles.
Pose poseOf(const DockingResults& docking, std::int32_t nConf, float refAlpha, float refBeta, float refGamma);

// Everything the atom loop of placeLigand needs, formed once per conformation.
struct PoseTurns {
    float c_a, s_a;                                      // first turn, about z
    double b00, b01, b11;                                // second turn, double-precision entries
    float b02, b12, b20, b21, b22;                       // and single-precision ones
    double g00, g01, g02, g10, g11, g12, g20, g21, g22;  // third turn
    float cx, cy, cz;                                    // the ligand's centre
    float px, py, pz;                                    // the placement centre
};

PoseTurns poseTurns(const Structure& pdb, const Structure& pdbR, const Pose& pose);

// count points (x, y, z) placed as placeLigand places an atom there, into (px, py, pz).
void placeTurnedPoints(const PoseTurns& turns, const float* x, const float* y, const float* z, std::size_t count,
                       float* px, float* py, float* pz);

// Atoms [first, end) of pdb placed into the same
// atoms of newPDB, which holds room for all of pdb's; nothing else changes.
// Each atom gets the bits placeLigand gives it, whichever atoms are placed with it.
void placeTurnedAtoms(const PoseTurns& turns, const Structure& pdb, std::size_t first, std::size_t end,
                      Structure& newPDB);
// The placement centre as newPDB's centre (left as it was for a ligand without atoms).
void placeTurnedCentre(const PoseTurns& turns, const Structure& pdb, Structure& newPDB);

// The ligand turned about its centre and moved onto its placement centre. This
// form fills newPDB, which must have been made from pdb (same residues and
// atoms), and allocates nothing.
void placeLigand(const Structure& pdb, const Structure& pdbR, const Pose& pose, Structure& newPDB);

// The same into a new copy.
Structure placeLigand(const Structure& pdb, const Structure& pdbR, const Pose& pose);

}  // namespace ostrel
