// Any bytes as ZDOCK's output.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "io/zdock_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ostrel::LineReader lines = ostrel::LineReader::fromText(text, "fuzz.out");
        std::string warnings;
        const ostrel::ZdockResults z = ostrel::parseZdock(lines, "rec", "lig", &warnings);
        // The conversion also runs on whatever the parser accepted. Only ostrel::Error is caught
        // as a refusal; another exception type leaves the function and ends the fuzzing run as a
        // finding.
        ostrel::zdockDockingResults(z);
    } catch (const ostrel::Error&) {
    }
    return 0;
}
