#pragma once
// A docking-file pose as one rigid motion of the ligand as read.
#include "core/struct.h"
#include "geometry/rigid_motion.h"
#include "geometry/rotation.h"

namespace ostrel {

// The turns rotate_quill makes (from the same single-precision sines and
// cosines) composed in double precision, about the ligand's centre, and the
// move onto the placement centre as rotate_quill rounds it. rotate_quill's
// placed atoms lie within its single-precision roundings of this motion.
RigidMotion poseMotion(const pdb_values& pdbL, const pdb_values& pdbR, const Pose& pose);

}  // namespace ostrel
