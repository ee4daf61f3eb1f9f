#pragma once
// ZDOCK's output, as read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// ZDOCK's output as read: its header and, per pose in file order, the three
// Euler angles, three grid indices and the score. Pose n (conformation n, 1 and
// up) is at index n - 1.
struct ZdockResults {
    std::int32_t gridSize = 0;                 // N, grid points per side
    double spacing = 0;                        // Å between grid points
    bool receptorTurned = false;               // the five-line header: the receptor has an initial rotation
    std::array<double, 3> receptorRotation{};  // radians, Euler angles; five-line header only
    std::array<double, 3> ligandRotation{};    // radians, Euler angles
    std::array<double, 3> receptorCentre{}, ligandCentre{};  // Å, each molecule's translation to the grid centre
    std::string receptorFile, ligandFile;                    // as the header names them
    long receptorLine = 0, ligandLine = 0;                   // the header lines that name them
    std::vector<std::array<double, 3>> angles;               // radians
    std::vector<std::array<std::int32_t, 3>> grid;           // 0 .. N - 1
    std::vector<float> score;                                // higher is better
};

}  // namespace ostrel
