#include "score/score_weights.h"

namespace ostrel {

namespace {

// Until the weights are fitted (on the forty Benchmark 4 runs in bench/bm4 only):
// with the docker's energy, score is that energy, which already holds a
// statistical potential, electrostatics and shape; the terms are there to read.
constexpr ScoreWeight withEnergyTable[] = {
    {"energy", 1.0, "the docker's own energy (minus ZDOCK's score): the best single ranking on the forty runs"},
    {"elec", 0.0, "not fitted yet"},
    {"vdw", 0.0, "not fitted yet"},
    {"desolv", 0.0, "not fitted yet"},
    {"mj", 0.0, "not fitted yet"},
    {"prodigy_dg", 0.0, "not fitted yet"},
    {"bsa", 0.0, "not fitted yet"},
};

// Without an energy: pyDock's combination (Cheng, Blundell and Fernández-Recio,
// Proteins 2007, 68:503): electrostatics + desolvation + 0.1 van der Waals.
constexpr ScoreWeight withoutEnergyTable[] = {
    {"elec", 1.0, "pyDock's weight"},
    {"desolv", 1.0, "pyDock's weight"},
    {"vdw", 0.1, "pyDock's weight: a rigid pose's clashes are soft"},
};

}  // namespace

std::span<const ScoreWeight> scoreWeights(bool withEnergy) {
    if (withEnergy) return withEnergyTable;
    return withoutEnergyTable;
}

double termValue(const PoseScore& s, std::string_view term) {
    if (term == "energy") return s.energy ? static_cast<double>(*s.energy) : 0.0;
    if (term == "contacts") return s.contacts;
    if (term == "rec_interface") return s.recInterface;
    if (term == "lig_interface") return s.ligInterface;
    if (term == "clashes") return s.clashes;
    if (term == "hbonds") return s.hbonds;
    if (term == "salt_bridges") return s.saltBridges;
    if (term == "bsa") return s.bsa;
    if (term == "ic_cc") return s.icCC;
    if (term == "ic_cp") return s.icCP;
    if (term == "ic_ca") return s.icCA;
    if (term == "ic_pp") return s.icPP;
    if (term == "ic_pa") return s.icPA;
    if (term == "ic_aa") return s.icAA;
    if (term == "nis_a") return s.nisA;
    if (term == "nis_c") return s.nisC;
    if (term == "nis_p") return s.nisP;
    if (term == "prodigy_dg") return s.prodigyDg;
    if (term == "elec") return s.elec;
    if (term == "vdw") return s.vdw;
    if (term == "desolv") return s.desolv;
    if (term == "mj") return s.mj;
    return 0.0;
}

double combinedScore(const PoseScore& s) {
    double sum = 0;
    for (const ScoreWeight& w : scoreWeights(s.energy.has_value())) {
        if (w.weight != 0) sum += w.weight * termValue(s, w.term);
    }
    return sum;
}

}  // namespace ostrel
