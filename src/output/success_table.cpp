/*
 * Writes the success figures as tab-separated text in two parts: a table with one row per case,
 * then a table with one row per set, each with its own comment lines and column names. The loops
 * that write the names and those that write the fields run in the same order and must be changed
 * together. Throughout, an empty field means that the ranking does not exist, while "none" or 0
 * means that it exists without a success.
 */
#include "output/success_table.h"

namespace ostrel {

namespace {

// In the order of the entries of FirstRanks, which the rows write by position.
constexpr const char* classLevels[] = {"acceptable", "medium", "high"};

}  // namespace

std::string firstRankText(const std::optional<std::int64_t>& rank) {
    return rank ? std::to_string(*rank) : std::string("none");
}

std::string formatSuccessTable(const std::vector<CaseSuccess>& cases, const std::vector<SetSuccess>& counts) {
    std::string out = "# cases: " + std::to_string(cases.size()) + "\n";
    out +=
        "# RANKING_CLASS: the first rank by RANKING (by cluster: of the clusters, by the pose each offers as its "
        "model) of a "
        "pose of CLASS or better (high: high); none when no ranked pose is\n";
    out += "# RANKING_topK: the best class among the first K by RANKING (fewer when fewer are ranked)\n";
    out += "# an empty field: the run has no such ranking (no score column, no clustering)\n";
    out += "case\tclass\tconformations";
    for (const char* ranking : successRankingNames) {
        for (const char* level : classLevels) out += std::string("\t") + ranking + "_" + level;
    }
    for (std::size_t r = 0; r < successRankingNames.size(); ++r) {
        for (std::size_t k = 0; k < successTopRanks.size(); ++k) {
            // The fourth of the top ranks is written for the energy ranking alone. The rows below
            // repeat this test, and the two must agree or the fields shift against their names.
            if (k == 3 && r != static_cast<std::size_t>(SuccessRanking::energy)) continue;
            out += std::string("\t") + successRankingNames[r] + "_top" + std::to_string(successTopRanks[k]);
        }
    }
    out += "\n";
    for (const CaseSuccess& one : cases) {
        // Names and labels are written without quotes, so they must hold no tab or line break.
        out += one.name + "\t" + one.label + "\t" + std::to_string(one.conformations);
        for (const std::optional<RankingSuccess>& ranking : one.rankings) {
            // Without a ranking a default FirstRanks stands in, just so that the loop runs the
            // right number of times; its values are not used and each field is left empty.
            for (const std::optional<std::int64_t>& first : ranking ? ranking->first : FirstRanks{}) {
                out += "\t" + (ranking ? firstRankText(first) : std::string());
            }
        }
        for (std::size_t r = 0; r < one.rankings.size(); ++r) {
            for (std::size_t k = 0; k < successTopRanks.size(); ++k) {
                if (k == 3 && r != static_cast<std::size_t>(SuccessRanking::energy)) continue;
                const std::optional<RankingSuccess>& ranking = one.rankings[r];
                // The tab comes before the test, so a missing ranking still takes up its field.
                out += "\t";
                if (ranking) out += ranking->best[k] ? capriName(*ranking->best[k]) : "none";
            }
        }
        out += "\n";
    }
    out +=
        "# success: cases with an acceptable or better pose among the first K, over all cases and per class "
        "(empty: no case of the set has the ranking)\n";
    out += "set\tcases";
    for (const char* ranking : successRankingNames) {
        for (const std::size_t k : successCountRanks) out += std::string("\t") + ranking + "_top" + std::to_string(k);
    }
    out += "\n";
    for (const SetSuccess& set : counts) {
        out += set.set + "\t" + std::to_string(set.cases);
        for (const auto& hits : set.hits) {
            for (std::size_t k = 0; k < successCountRanks.size(); ++k) {
                // A set has either all the counts of a ranking or none, so the test is on hits as
                // a whole.
                out += "\t" + (hits ? std::to_string((*hits)[k]) : std::string());
            }
        }
        out += "\n";
    }
    return out;
}

}  // namespace ostrel
