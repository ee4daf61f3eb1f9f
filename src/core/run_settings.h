#pragma once
// The run settings, made by the command-line parser.
#include <cstdint>
#include <string>

namespace ostrel {

enum class OutputFormat { files, table, both };

enum class ClusterMethod { none, fcc, rmsd };
// byDefault: best for fcc (with -energy), else size. energy: the mean of the 4
// best members; best: the best member's energy; score: the best member's -score.
enum class ClusterRanking { byDefault, size, energy, best, score };
// The pose that stands for a cluster (its model, its point in the summary and
// the funnel). byDefault: best for fcc (with -energy), else centre.
enum class ClusterModel { byDefault, centre, best };

// "-cluster" and its parameters.
struct ClusterSettings {
    ClusterMethod method = ClusterMethod::none;
    double fccCutoff = 0.60;  // FCC at least this both ways (the other way times strictness)
    double strictness = 0.75;
    std::int32_t minSize = 4;  // fcc: smallest cluster
    double radius = 9.0;       // Å, rmsd: largest RMSD from the centre
    ClusterRanking rankBy = ClusterRanking::byDefault;
    ClusterModel representative = ClusterModel::byDefault;
};

struct RunSettings {
    std::string dockingFile;  // the poses: a docking file, or ZDOCK's output when zdock is set
    // With zdock these three may be left empty on the command line: the run
    // takes them from ZDOCK's header before reading anything else.
    std::string pdbDir;
    std::string receptor;
    std::string ligand;
    std::string outputDir = "./";
    std::string outputPDB;  // meaningful when constructPDB is 1
    std::int32_t constructPDB = 0;
    std::int32_t targetConf = -1;  // below 1: all conformations
    std::int32_t nbThreads = 1;
    // Slots firstConf..lastConf of "-range"; -1 when not given.
    std::int32_t firstConf = -1;
    std::int32_t lastConf = -1;
    OutputFormat format = OutputFormat::files;
    float cutoff = 10.0f;                // Å, contact distance
    std::int32_t energyColumn = 0;       // field of the conformation line that scores it (1-based); 0: none
    std::int32_t topN = 0;               // only the topN best by energy; 0: all
    bool propensity = false;             // write the interface propensity files
    std::string nativeFile;              // the native ligand for quality measures; empty: none
    bool zdock = false;                  // dockingFile is ZDOCK's output (-zdock); energies are minus its scores
    std::int32_t allowedMismatches = 0;  // aligned native residues whose names may differ from the ligand's, per chain
    ClusterSettings cluster;
    std::string modelsDir;      // where the complexes are written; empty: none
    std::int32_t nbModels = 0;  // -nbModels: how many; 0: not given (10 clusters' models, or every pose up to 1,000)
    bool score = false;         // write every counted conformation's descriptors and score (-score)
};

// "OUT/REC-LIG" + suffix: how every file of the pair in -o is named.
inline std::string pairFileName(const RunSettings& settings, const std::string& suffix) {
    return settings.outputDir + "/" + settings.receptor + "-" + settings.ligand + suffix;
}

// Whether the conformations have energies: an energy field, or ZDOCK's scores.
inline bool hasEnergies(const RunSettings& settings) { return settings.energyColumn > 0 || settings.zdock; }

}  // namespace ostrel
