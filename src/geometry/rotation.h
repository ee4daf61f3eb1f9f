#pragma once
// The ligand's reference orientation and its placement for one conformation.
// Angles in radians; turns are right-handed.
#include <cstdint>

#include "core/struct.h"

namespace ostrel {

// The angles (alpha, beta, gamma) of the ligand as read, from its centre, CA1 and CA5.
void getAnglesFromCA1andCA5_quill(const pdb_values& pdb, float& alpha, float& beta, float& gamma);

// The point at distance R from (x0, y0, z0) in the direction (theta, phi).
void sphericToxyz(float& x, float& y, float& z, float x0, float y0, float z0, float R, float theta, float phi);

// The ligand turned about its centre and moved onto its placement centre. alpha,
// beta and gamma are the docking angles less the reference angles; slot nConf
// of dock_res gives the conformation's own alpha and beta, which place the axes.
// This form fills newPDB, which must have been made from pdb (same residues and
// atoms), and allocates nothing.
void rotate_quill(const pdb_values& pdb, const pdb_values& pdbR, pdb_values& newPDB, float R, float theta,
                  float phi, float alpha, float beta, float gamma, const docking_results& dock_res,
                  std::int32_t nConf);

// The same into a new copy.
pdb_values rotate_quill(const pdb_values& pdb, const pdb_values& pdbR, float R, float theta, float phi,
                        float alpha, float beta, float gamma, const docking_results& dock_res, std::int32_t nConf);

}  // namespace ostrel
