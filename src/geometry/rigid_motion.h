#pragma once
// A pose as one rigid motion of the ligand as read, in double precision:
// x' = r x + t. The placement of a docking-file pose rounds differently (its
// own fixed scheme); this form serves what needs the motion itself, such as
// the RMSD between two poses and the placement of other dockers' poses.
#include <array>

namespace ostrel {

struct RigidMotion {
    std::array<double, 9> r{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major rotation
    std::array<double, 3> t{};                           // Å
};

inline std::array<double, 3> apply(const RigidMotion& m, double x, double y, double z) {
    return {(m.r[0] * x + m.r[1] * y) + m.r[2] * z + m.t[0], (m.r[3] * x + m.r[4] * y) + m.r[5] * z + m.t[1],
            (m.r[6] * x + m.r[7] * y) + m.r[8] * z + m.t[2]};
}

}  // namespace ostrel
