#pragma once
// A pose from its values, with the axes of slot n of a docking record.
#include <cstdint>

#include "core/docking_results.h"
#include "geometry/rotation.h"

namespace ostrel::test {

inline Pose poseFrom(float R, float theta, float phi, float alpha, float beta, float gamma, const DockingResults& dock,
                     std::int32_t n) {
    Pose pose;
    pose.R = R, pose.theta = theta, pose.phi = phi;
    pose.alpha = alpha, pose.beta = beta, pose.gamma = gamma;
    pose.alpha0 = dock.alpha[static_cast<std::size_t>(n)];
    pose.beta0 = dock.beta[static_cast<std::size_t>(n)];
    return pose;
}

}  // namespace ostrel::test
