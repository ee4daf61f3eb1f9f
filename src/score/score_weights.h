#pragma once
// The weights of `score`, lower is better: one table, one row per term, named
// as the scores table's columns are. score = sum of weight × term, over the
// rows of the table in use: withEnergy when the run has the docker's energy
// (its "energy" row weighs that energy), withoutEnergy else.
#include <span>
#include <string_view>

#include "score/pose_score.h"

namespace ostrel {

struct ScoreWeight {
    std::string_view term;  // a column of the scores table
    double weight;
    std::string_view why;
};

std::span<const ScoreWeight> scoreWeights(bool withEnergy);

// The value of a named term of s (energy: the docker's; 0 without one).
double termValue(const PoseScore& s, std::string_view term);

// sum of weight × term over scoreWeights(s.energy has a value).
double combinedScore(const PoseScore& s);

}  // namespace ostrel
