#pragma once
// The outputs of a run held against its inputs before anything is written.
#include <string>
#include <vector>

#include "analysis/outputs.h"
#include "core/run_settings.h"
#include "core/structure.h"

namespace ostrel {

// The interface table of -format table or both, as the output check and the
// report page name it.
DeclaredOutput interfaceTableOutput(const RunSettings& settings);

// Every file of -o that the settings make the run write besides the interface
// files: the interface table, what each analysis declares (analysisOutputs),
// and the report page. The placed ligand of -outputPDB and the models are
// checked where they are written.
std::vector<DeclaredOutput> runOutputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

// Refuses (status 1) an output of runOutputs that is one of runInputs (io/structure_io.h):
// "Refusing to write WHAT to PATH: it is the input file INPUT".
void checkOutputsAreNoInputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

}  // namespace ostrel
