#pragma once
// What the funnel picture shows: per counted pose its score against its
// distance from the native and its DockQ.
#include <cstdint>
#include <string>
#include <vector>

#include "values/quality_values.h"

namespace ostrel {

struct FunnelPoint {
    std::int32_t conf = 0;
    float score = 0;  // the energy (-energy), else the conformation number
    float irmsd = 0;  // Å
    float dockq = 0;
    CapriClass capri = CapriClass::incorrect;
    std::int32_t clusterRank = 0;  // this pose is the model of the cluster of that rank; 0: no model
    // Where the measure atom by atom lies, when irmsd and dockq come from sums
    // (PoseQuality's bounds); equal to them otherwise.
    float irmsdLow = 0, irmsdHigh = 0;
    float dockqLow = 0, dockqHigh = 0;
    // What measuring it again needs: the mapping measured against, and its
    // native contacts kept (fnat's numerator).
    std::int32_t mapping = 0, natCorrect = 0;
};

struct FunnelPlot {
    std::string title;
    std::string scoreName;            // the y axis: "energy (field 11)", "conformation number"
    std::vector<FunnelPoint> points;  // any order
    std::int32_t markedConf = -1;     // the pose drawn ringed: the best against the native; -1: none
    std::string markedNote;           // the legend's words for it
    std::string centreNote;           // the legend's words for the cluster models; empty: the writer's own
};

}  // namespace ostrel
