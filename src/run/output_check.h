#pragma once
// The outputs of a run held against its inputs before anything is written.
#include <string>
#include <vector>

#include "core/structure.h"
#include "core/run_settings.h"

namespace ostrel {

// A file a run writes into -o, and what it is for a message ("the quality table").
struct DeclaredOutput {
    std::string path;
    std::string what;
};

// Every file of -o that the settings make the run write besides the
// interface files, at the name it will have (a structure copy as .cif where
// its names do not fit PDB columns). The placed ligand of -outputPDB and the
// models are checked where they are written.
std::vector<DeclaredOutput> runOutputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

// Refuses (status 1) an output of runOutputs that is one of runInputs (io/structure_io.h):
// "Refusing to write WHAT to PATH: it is the input file INPUT".
void checkOutputsAreNoInputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

}  // namespace ostrel
