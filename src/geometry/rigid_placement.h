#pragma once
// A ligand placed by a rigid motion of the ligand as read: per atom x' = r x + t
// in double precision, in the order apply() gives, each coordinate then rounded
// once to single precision.
#include <cstddef>
#include <cstdint>

#include "core/structure.h"
#include "geometry/rigid_motion.h"

namespace ostrel {

// count points (x, y, z) moved as an atom there is, into (px, py, pz).
void placePoints(const RigidMotion& motion, const float* x, const float* y, const float* z, std::size_t count,
                 float* px, float* py, float* pz);

// Atoms [first, end) of ligand into the same atoms of placed; nothing else of
// placed changes, so that the atoms a search asks for can be placed alone.
// placed holds room for every atom of ligand (placeRigid gives it that) and
// end is at most the ligand's atom count.
void placeAtoms(const Structure& ligand, const RigidMotion& motion, std::size_t first, std::size_t end,
                Structure& placed);

// The ligand's centre moved by the motion, as placed's centre (left as it was
// for a ligand without atoms).
void placeRigidCentre(const Structure& ligand, const RigidMotion& motion, Structure& placed);

// The whole ligand in one call: residues, atom names and serials as read, every
// atom placed, and as the centre the ligand's centre moved by the motion (a
// ligand without atoms keeps the centre placed had). placed must have been made
// from ligand (allocate_placedCopy); no call after the first allocates.
void placeRigid(const Structure& ligand, const RigidMotion& motion, Structure& placed);

}  // namespace ostrel
