#include "score/score_weights.h"

namespace ostrel {

namespace {

// Fitted on the forty Benchmark 4 runs in bench/bm4 only, by
// bench/fit_score_weights.py (which writes these numbers; the README gives its
// cross-validated counts). The docker's energy already holds a statistical
// potential, electrostatics and shape; electrostatics (or, as much, van der
// Waals, but not both) adds to it beyond the noise of forty cases; the others
// weigh 0 and are there to read.
constexpr ScoreWeight withEnergyTable[] = {
    {"energy", 1.0, "the docker's own energy (minus ZDOCK's score): the best single ranking on the forty runs"},
    {"elec", 27.6734, "fitted with the energy: more acceptable poses in the top 5 and 10"},
    {"vdw", 0.0, "helps the energy as much as elec does, but adds nothing to the two"},
    {"desolv", 0.0, "points the wrong way on ZDOCK's decoys: it lowers the counts"},
    {"mj", 0.0, "with the energy: no gain beyond noise"},
    {"prodigy_dg", 0.0, "with the energy: no gain"},
    {"bsa", 0.0, "lowers the counts with the energy"},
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
