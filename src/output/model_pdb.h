#pragma once
// A model: a complex as one PDB file that viewers, refinement and scoring
// programs read, from the input's own lines.
#include <string>
#include <vector>

#include "core/structure.h"
#include "values/model_values.h"

namespace ostrel {

// The REMARK lines, the receptor's ATOM lines as read, TER, the ligand's ATOM
// lines as read with columns 31-54 holding the placed coordinates ("%8.3f"
// each, as the placed-ligand PDB; a value that needs more room widens its
// field) and column 22 the chain as renamed, TER, END. The serials (columns
// 7-11) run from 1 over both molecules. Every line of ligLines (at least 54
// characters) is atom i of placed.
std::string formatModel(const std::vector<std::string>& recLines, const std::vector<std::string>& ligLines,
                        const Structure& placed, const ChainRenaming& chains, const ModelRemarks& remarks);

// The parts of formatModel: its REMARK lines, each starting with lead, and
// its ATOM and TER lines (without END).
std::string modelRemarks(const ModelRemarks& remarks, const ChainRenaming& chains, const std::string& lead);
std::string modelAtomLines(const std::vector<std::string>& recLines, const std::vector<std::string>& ligLines,
                           const Structure& placed, const ChainRenaming& chains);

// The same complex as mmCIF, for names that do not fit the PDB columns: the
// remarks as comment lines before the data block, then the atoms of model (the
// receptor's, then the placed ligand's, its chains renamed).
std::string formatModelMmcif(const Structure& model, const ChainRenaming& chains, const ModelRemarks& remarks,
                             const std::string& blockName);

}  // namespace ostrel
