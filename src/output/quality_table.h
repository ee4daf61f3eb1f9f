#pragma once
// The quality table: comment lines on the native complex, one row per counted
// conformation, and the summary as comment lines at the end.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_settings.h"
#include "values/quality_values.h"

namespace ostrel {

// "OUT/REC-LIG_quality.tsv"
std::string qualityTableName(const RunSettings& settings);

struct QualityHead {
    std::string nativeFile;
    std::vector<ChainAlignment> chains;
    std::int32_t matchedAtoms = 0;
    std::int32_t ligandAtoms = 0;  // the ligand's heavy atoms, one location each
    std::int32_t nativeContacts = 0;
    std::int32_t interfaceRec = 0;
    std::int32_t interfaceLig = 0;
    bool ligandSuperposed = false;  // LRMSD: the receptor's backbone after superposing the ligand
    std::int32_t recResidues = 0;
    std::int32_t ligResidues = 0;
    bool clusterColumn = false;                  // with -cluster: a last column, the rank of the pose's cluster
    std::optional<NativeComplexHead> complex{};  // a bound complex as the native
    bool mappingColumn = false;  // with mappings of equivalent chains: the pose's, before the cluster column
    bool scoreColumn = false;    // with -score: the pose's score, after model_contacts
};

// The columns after model_contacts.
struct QualityRowTail {
    bool mapping = false;  // the mapping of equivalent chains measured against, from 1
    bool cluster = false;  // the rank of the pose's cluster, empty when unclustered
    std::optional<std::int32_t> clusterRank;
    bool scoreColumn = false;     // -score: the pose's score, before the mapping
    std::optional<double> score;  // empty when the pose has none
};

inline constexpr const char* qualityColumns =
    "conf\tenergy\tfnat\tfnonnat\tf1\tlrmsd\tirmsd\tdockq\tcapri\tclashes\tnat_correct\tmodel_contacts\n";

// The comment lines, then the column names.
std::string formatQualityHead(const QualityHead& head);

// Appends one row; energy is empty without -energy.
void formatQualityRow(std::int32_t conf, std::optional<float> energy, const PoseQuality& q, std::string& out);
// The same with the cluster column last: the rank of the pose's cluster, empty when unclustered.
void formatQualityRow(std::int32_t conf, std::optional<float> energy, const PoseQuality& q,
                      std::optional<std::int32_t> clusterRank, std::string& out);
// The same with the columns the tail asks for.
void formatQualityRow(std::int32_t conf, std::optional<float> energy, const PoseQuality& q, const QualityRowTail& tail,
                      std::string& out);

// rankings: each ranking's top lines, then its first ranks. centres, with
// -cluster: the best clusters' centres, after the rankings.
std::string formatQualitySummary(const ClassCounts& counts, const std::vector<PoseRanking>& rankings,
                                 std::optional<ProteinAucs> aucs, const CentreClasses* centres = nullptr);

// "acceptable or better 19, medium or better 95, high none"
std::string firstRanksText(const FirstRanks& first);

}  // namespace ostrel
