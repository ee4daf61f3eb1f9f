#pragma once
// A docking-file pose as one rigid motion of the ligand as read.
#include "core/structure.h"
#include "geometry/rigid_motion.h"
#include "geometry/rotation.h"

namespace ostrel {

// The turns placeLigand makes (from the same single-precision sines and
// cosines) composed in double precision, about the ligand's centre, and the
// move onto the placement centre as placeLigand rounds it. placeLigand's
// placed atoms lie within its single-precision roundings of this motion.
RigidMotion poseMotion(const Structure& pdbL, const Structure& pdbR, const Pose& pose);

}  // namespace ostrel
