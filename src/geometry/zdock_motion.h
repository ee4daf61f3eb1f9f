#pragma once
// The rigid motion of a ZDOCK pose. Euler angles (a1, a2, a3) stand for the
// active rotation E = Rz(a1) Rx(a2) Rz(a3). The ligand as read goes to
// x' = r x + t with r = E(pose) E(ligand's initial rotation) and
// t = r_c - spacing g - r l_c, each grid index g at or above N/2 taken as g - N;
// with the five-line header both r and t are then turned by the transpose of
// E(receptor's initial rotation). The receptor never moves.
#include <array>
#include <cstdint>

#include "core/zdock_results.h"
#include "geometry/rigid_motion.h"

namespace ostrel {

// Row-major Rz(a1) Rx(a2) Rz(a3), in double precision.
std::array<double, 9> eulerRotation(const std::array<double, 3>& angles);

// What every pose of one file shares, formed once per run.
struct ZdockFrame {
    std::array<double, 9> ligandTurn{};    // E(ligand's initial rotation)
    std::array<double, 9> receptorBack{};  // E(receptor's initial rotation) transposed
    bool turnBack = false;                 // the five-line header
    std::array<double, 3> receptorCentre{}, ligandCentre{};
    double spacing = 0;
    std::int32_t gridSize = 0;
};

ZdockFrame zdockFrame(const ZdockResults& zdock);

// Conformation conf, 1 to the number of poses: ZDOCK's pose conf.
RigidMotion zdockMotion(const ZdockResults& zdock, const ZdockFrame& frame, std::int32_t conf);

}  // namespace ostrel
