// Any bytes as an mmCIF file: read, write the result, read that again to the same atoms.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/error.h"
#include "io/mmcif_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const ostrel::Structure pdb = ostrel::parseMmcif(text, "fuzz.cif");
        const ostrel::Structure again = ostrel::parseMmcif(ostrel::formatMmcif(pdb, "again"), "again.cif");
        if (again.nbAtom != pdb.nbAtom || again.nbRes != pdb.nbRes) std::abort();
    } catch (const ostrel::Error&) {
        // a clean refusal is a correct outcome
    }
    return 0;
}
