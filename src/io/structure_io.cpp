#include "io/structure_io.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/error.h"
#include "io/mmcif_io.h"
#include "io/pdb_io.h"

namespace ostrel {

namespace {

// The other names of a structure, in the order they are looked for.
// ZDOCK's marked files (.pdb.ms, .ms) come last, so a run that used to find a
// structure finds the same one.
constexpr const char* otherExtensions[] = {".pdb.gz", ".cif", ".cif.gz", ".mmcif", ".mmcif.gz", ".pdb.ms", ".ms"};

enum class Form { pdb, mmcif, undecided };

// mmCIF when the first line that is neither blank nor a comment starts with
// "data_" (in any case); undecided when the text given ends before that line.
Form formOf(std::string_view text, bool whole) {
    std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        if (i == text.size() || text[i] != '#') break;
        i = text.find('\n', i);
        if (i == std::string_view::npos) return whole ? Form::pdb : Form::undecided;
    }
    const char* data = "data_";
    for (std::size_t k = 0; k < 5; ++k) {
        if (i + k == text.size()) return whole ? Form::pdb : Form::undecided;
        const char c =
            text[i + k] >= 'A' && text[i + k] <= 'Z' ? static_cast<char>(text[i + k] - 'A' + 'a') : text[i + k];
        if (c != data[k]) return Form::pdb;
    }
    return Form::mmcif;
}

// The file's form from as much of its start as it takes; nothing is taken from it.
Form formOfFile(LineReader& file) {
    for (std::size_t want = 4096;; want *= 2) {
        const std::string_view head = file.peek(want);
        // Past a line's greatest length, PDB: its reader then says what is wrong.
        const bool whole = head.size() < want || want > LineReader::maxLine;
        const Form form = formOf(head, whole);
        if (form != Form::undecided) return form;
    }
}

// The mmCIF text whole, without a byte-order mark.
std::string mmcifText(LineReader& file) {
    std::string text = file.readAll();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool isMmcifText(std::string_view text) { return formOf(text, true) == Form::mmcif; }

std::string structurePath(const std::string& dir, const std::string& name) {
    const std::string path = pdbPath(dir, name);
    if (fileExists(path)) return path;
    for (const char* extension : otherExtensions) {
        const std::string other = dir + "/" + name + extension;
        if (fileExists(other)) return other;
    }
    // A whole file name, "-rec 1AHW_r_u.pdb.ms": used as it is.
    const std::string exact = dir + "/" + name;
    if (!name.empty() && isRegularFile(exact)) return exact;
    return path;
}

Structure readStructure(const std::string& path) {
    LineReader file = LineReader::openFile(path);
    // PDB streams through the reader as it always has; mmCIF is parsed whole.
    if (formOfFile(file) == Form::mmcif) return parseMmcif(mmcifText(file), path);
    return parsePDB(file);
}

Structure readStructure(const std::string& pdbDir, const std::string& protein) {
    const std::string path = structurePath(pdbDir, protein);
    try {
        return readStructure(path);
    } catch (Error& error) {
        if (error.message != "No such file : " + path + "\n") throw;
        std::string tried;
        const std::size_t count = std::size(otherExtensions);
        for (std::size_t i = 0; i < count; ++i) tried += (i == 0 ? "" : ", ") + protein + otherExtensions[i];
        error.message += "(nor " + tried + " or " + protein + ")\n";
        throw;
    }
}

std::vector<std::string> runInputs(const RunSettings& settings) {
    std::vector<std::string> in = {structurePath(settings.pdbDir, settings.receptor),
                                   structurePath(settings.pdbDir, settings.ligand), settings.dockingFile};
    if (!settings.nativeFile.empty()) in.push_back(settings.nativeFile);
    return in;
}

std::vector<std::string> readAtomLines(const std::string& path, const Structure& pdb) {
    LineReader lines = LineReader::openFile(path);
    std::vector<std::string> atoms;
    // mmCIF has no lines to keep: they are made from the atoms already stored.
    if (formOfFile(lines) == Form::mmcif) return fitsPDBColumns(pdb) ? formatAtomLines(pdb) : atoms;
    atoms.reserve(static_cast<std::size_t>(pdb.nbAtom));
    std::string_view line;
    // The same lines the PDB reader takes its atoms from.
    while (lines.next(line)) {
        if (line.substr(0, 4) == "ATOM") atoms.emplace_back(line);
    }
    const bool same = atoms.size() == static_cast<std::size_t>(pdb.nbAtom) &&
                      std::all_of(atoms.begin(), atoms.end(), [](const std::string& a) { return a.size() >= 54; });
    if (!same) fail(path + ": the file changed while it was read\n");
    return atoms;
}

std::string structureOutputPath(const Structure& pdb, const std::string& pdbPath) {
    if (fitsPDBColumns(pdb)) return pdbPath;
    return (endsWith(pdbPath, ".pdb") ? pdbPath.substr(0, pdbPath.size() - 4) : pdbPath) + ".cif";
}

std::string writeStructure(const Structure& pdb, const std::string& pdbPath, OpenReport report) {
    const std::string path = structureOutputPath(pdb, pdbPath);
    if (path == pdbPath) {
        writeWholeFile(path, formatPDB(pdb), nullptr, report);
        return path;
    }
    const std::size_t slash = path.find_last_of('/');
    std::string block = path.substr(slash == std::string::npos ? 0 : slash + 1);
    block.resize(block.size() - 4);  // ".cif"
    writeWholeFile(path, formatMmcif(pdb, block), nullptr, report);
    return path;
}

}  // namespace ostrel
