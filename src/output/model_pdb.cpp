/*
 * Assembles the text of a complex, either as PDB from the input's own lines or as mmCIF from a
 * Structure. Both forms open with the same remarkLines and differ there only in the lead that
 * marks a remark. For PDB, modelAtomLines renumbers the receptor's lines, then puts the placed
 * coordinates and the renamed chain into the ligand's, and formatModel adds END. Each function
 * returns its text or appends it to a string; nothing is written to disk here.
 */
#include "output/model_pdb.h"

#include <cstdio>

#include "io/mmcif_io.h"
#include "output/pdb_columns.h"

namespace ostrel {

namespace {

// Three fields of at least eight characters: 12.5 becomes "  12.500", while -12345.678 takes ten
// and pushes the rest of the line right.
void appendCoordinates(double x, double y, double z, std::string& out) {
    char text[96];
    const int n = std::snprintf(text, sizeof text, "%8.3f%8.3f%8.3f", x, y, z);
    if (n < 0) return;
    // snprintf returns the length the full text needs, even when it had to cut it, so n also sizes
    // the second attempt.
    if (static_cast<std::size_t>(n) < sizeof text) {
        out.append(text, static_cast<std::size_t>(n));
        return;
    }
    std::string wide(static_cast<std::size_t>(n) + 1, '\0');  // huge coordinates: nothing is cut
    std::snprintf(wide.data(), wide.size(), "%8.3f%8.3f%8.3f", x, y, z);
    out.append(wide.data(), static_cast<std::size_t>(n));
}

// Gives an empty string when formatting fails or the text does not fit, never a number cut short.
// format must take exactly one double.
std::string fixed(double value, const char* format) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    return n > 0 && static_cast<std::size_t>(n) < sizeof text ? std::string(text, static_cast<std::size_t>(n))
                                                              : std::string();
}

// The conformation line is always there; energy, cluster and quality lines appear only when their
// values are set, and each renamed chain gets one line.
std::string remarkLines(const ModelRemarks& remarks, const ChainRenaming& chains, const std::string& lead) {
    std::string out = lead + "conformation " + std::to_string(remarks.conf) + "\n";
    if (remarks.energy) {
        out += lead + "energy " + fixed(static_cast<double>(*remarks.energy), "%.4f") +
               (remarks.zdockEnergy ? " (minus the ZDOCK score)\n" : "\n");
    }
    if (remarks.cluster) {
        out += lead + "cluster rank " + std::to_string(remarks.cluster->rank) + ", size " +
               std::to_string(remarks.cluster->size) + "\n";
    }
    if (remarks.quality) {
        out +=
            lead + "DockQ " + dockqText(remarks.quality->dockq) + ", CAPRI " + capriName(remarks.quality->capri) + "\n";
    }
    for (const auto& [from, to] : chains.renamed) out += lead + "ligand chain " + from + " written as " + to + "\n";
    return out;
}

}  // namespace

std::string formatModelMmcif(const Structure& model, const ChainRenaming& chains, const ModelRemarks& remarks,
                             const std::string& blockName) {
    // mmCIF takes a line starting with # as a comment, so the remarks can stand before the data
    // block.
    return remarkLines(remarks, chains, "# ") + formatMmcif(model, blockName);
}

std::string formatModel(const std::vector<std::string>& recLines, const std::vector<std::string>& ligLines,
                        const Structure& placed, const ChainRenaming& chains, const ModelRemarks& remarks) {
    return remarkLines(remarks, chains, "REMARK   ") + modelAtomLines(recLines, ligLines, placed, chains) + "END\n";
}

std::string modelRemarks(const ModelRemarks& remarks, const ChainRenaming& chains, const std::string& lead) {
    return remarkLines(remarks, chains, lead);
}

// Atom a of placed belongs to ligLines[a], so placed needs at least as many atoms as there are
// ligand lines, in the same order.
std::string modelAtomLines(const std::vector<std::string>& recLines, const std::vector<std::string>& ligLines,
                           const Structure& placed, const ChainRenaming& chains) {
    std::string out;
    std::size_t size = 256;
    for (const std::string& line : recLines) size += line.size() + 1;
    // One byte for the newline and seven to spare for widened coordinates; the string still grows
    // if that is not enough.
    for (const std::string& line : ligLines) size += line.size() + 8;
    out.reserve(size);
    // One run of serials: the ligand's file numbers from 1 again, and readers
    // that key atoms by serial would merge the two.
    long serial = 0;
    for (const std::string& line : recLines) {
        // A copy, as the caller's lines must stay as they were read.
        std::string numbered = line;
        setSerial(numbered, ++serial);
        out.append(numbered).append("\n");
    }
    out += "TER\n";
    for (std::size_t a = 0; a < ligLines.size(); ++a) {
        const std::string& line = ligLines[a];
        // Columns 1 to 30, everything before the coordinates, including the serial and the chain.
        std::string head = line.substr(0, 30);
        setSerial(head, ++serial);
        // Lines exist only when every name fits its column: a chain is one character.
        head[21] = chains.of(std::string_view(&head[21], 1))[0];
        out += head;
        appendCoordinates(static_cast<double>(placed.x[a]), static_cast<double>(placed.y[a]),
                          static_cast<double>(placed.z[a]), out);
        // Resumes at column 55, after the old coordinates. append throws when line has fewer than
        // 54 characters; one of exactly 54 adds nothing.
        out.append(line, 54).append("\n");
    }
    out += "TER\n";
    return out;
}

}  // namespace ostrel
