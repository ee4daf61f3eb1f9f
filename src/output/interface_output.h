#pragma once
// The interface files and the interface table: lines and rows of the marked residues.
#include <cstdint>
#include <string>
#include <vector>

#include "core/structure.h"
#include "core/run_settings.h"
#include "values/interface_values.h"

namespace ostrel {

// "OUT/R-L_lig_N_dockinter.txt" and "OUT/R-L_rec_N_dockinter.txt"
std::string interfaceFileName(const RunSettings& settings, const char* side, std::int32_t numConf);

// The lines of the marked residues of a final list: "%s %s %s\n" of resName,
// idRes and chainName, one character for a chain read from PDB.
void formatInterface(const CandidateList& cand, std::int32_t nbCand, std::string& out);

// Both files of conformation numConf, the ligand's first, each written in one
// piece; text is reused between calls.
void writeInterfaceFiles(const RunSettings& settings, std::int32_t numConf, const InterfaceLists& lists,
                         std::string& text);

// The table form: one row per listed residue, tab-separated.
inline constexpr const char* tableHeader = "conf\tside\tchain\tresName\tresSeq\tiCode\n";
std::string tableFileName(const RunSettings& settings);
// A residue's columns of the tables: chain (chainName, empty when blank),
// resName, resSeq and iCode (residueNumber and insertionCode, empty when
// blank), without their padding, tab-separated. Every table that lists
// residues writes them with this.
void appendResidueColumns(const Residue& res, std::string& out);
void formatTableRows(std::int32_t numConf, const char* side, const CandidateList& cand, std::int32_t nbCand,
                     std::string& out);

// The same rows from texts made once per run: each residue's row after the
// conformation number, the residues being residues[0], residues[1], ...
class TableRowTexts {
public:
    TableRowTexts(const char* side, const std::vector<Residue>& residues);
    // cand points into a copy of residues (the same names, in the same places) that starts at first.
    void format(std::int32_t numConf, const Residue* first, const CandidateList& cand, std::int32_t nbCand,
                std::string& out) const;

private:
    std::string text_;
    std::vector<std::size_t> start_;  // residue i's text is [start_[i], start_[i + 1])
};

}  // namespace ostrel
