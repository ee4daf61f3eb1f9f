// Any bytes as a docking file.
#include <cstdint>
#include <string_view>

#include "io/docking_io.h"
#include "core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ostrel::LineReader lines = ostrel::LineReader::fromText(text, "fuzz.txt");
        // A small memory limit keeps a huge conformation number a refusal, not a
        // fuzzer out of memory.
        ostrel::parseDocking(lines, std::uint64_t{64} << 20);
    } catch (const ostrel::Error&) {
    }
    return 0;
}
