// Any bytes as a PDB file: read, write the result, read that again.
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "io/pdb_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ostrel::LineReader lines = ostrel::LineReader::fromText(text, "fuzz.pdb");
        const ostrel::Structure pdb = ostrel::parsePDB(lines);
        const std::string written = ostrel::formatPDB(pdb);
        ostrel::LineReader again = ostrel::LineReader::fromText(written, "again.pdb");
        ostrel::parsePDB(again);
    } catch (const ostrel::Error&) {
        // a clean refusal is a correct outcome
    }
    return 0;
}
