/*
 * Turns pose scores into the text of a tab-separated table: a head that explains the columns, then
 * one row per pose. formatScoreHead returns a new string while formatScoreRow appends to the
 * caller's, so one buffer can take the head and then the rows. The row's format string and
 * scoreColumns must list the same 24 columns in the same order, since nothing checks one against
 * the other.
 */
#include "output/score_table.h"

#include <cstdio>

#include "values/energy_values.h"

namespace ostrel {

std::string scoreTableName(const RunSettings& settings) { return pairFileName(settings, "_scores.tsv"); }

namespace {

// With %g a number has up to six significant digits and no trailing zeros: 1.40 reads "1.4" and
// 2.0 reads "2".
std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// Every line before the column names starts with "#", so a reader can skip the head by that sign.
// Most limits here are plain text, so a change to a rule in the scoring needs the same change in
// its line.
std::string formatScoreHead(const ScoreHead& head) {
    std::string out;
    out += "# energy column: " + energyColumnText(head.energyColumn, head.zdock) + "\n";
    out += "# Heavy atoms only, one location each; distances between the stored coordinates, in double precision.\n";
    out += "# conf: the conformation\n";
    out += "# energy: the docker's energy (the -energy field, or minus the ZDOCK score); empty without one\n";
    out += "# contacts: receptor-ligand residue pairs with an atom pair closer than 5 A\n";
    out += "# rec_interface, lig_interface: the residues of each side in those contacts\n";
    out += "# clashes: atom pairs closer than 3 A\n";
    out += "# hbonds: donor-acceptor atom pairs (N, O; McDonald and Thornton 1994) at most 3.5 A apart, no angle\n";
    out +=
        "# salt_bridges: residue pairs with a LYS NZ or ARG NE, NH1, NH2 at most 4 A from an ASP OD1, OD2, GLU OE1, "
        "OE2 or OXT\n";
    // The point count and the probe radius come from the constants themselves, so this line
    // follows a change to them.
    out += "# bsa: buried surface area, A^2: the free molecules' accessible area less the complex's (Shrake-Rupley, " +
           std::to_string(surfacePoints) + " points per atom, probe " + number(static_cast<double>(probeRadius)) +
           " A, NACCESS radii)\n";
    out +=
        "# ic_cc .. ic_aa: PRODIGY's residue contacts (an atom pair at most 5.5 A) by class, c charged, p polar, "
        "a apolar (Vangone and Bonvin 2015)\n";
    out +=
        "# nis_a, nis_c, nis_p: percent of the complex's surface residues (relative area at least 5 %, NACCESS "
        "references) that are apolar, charged, polar\n";
    out +=
        "# prodigy_dg: PRODIGY's IC-NIS binding energy, kcal/mol: -0.09459 ic_cc - 0.10007 ic_ca + 0.19577 ic_pp "
        "- 0.22671 ic_pa + 0.18681 nis_a + 0.13810 nis_c - 15.9433\n";
    out +=
        "# elec: Coulomb energy, kcal/mol, eps = 4r, 332 q q' / (4 r^2) per atom pair closer than 8 A, capped at "
        "+-1; Amber ff94 charges, hydrogens' folded into their atoms\n";
    out +=
        "# vdw: Lennard-Jones energy, kcal/mol, eps [(r0/r)^12 - 2 (r0/r)^6] per atom pair closer than 8 A, capped "
        "at +1; Amber parm94 R* and epsilon\n";
    out +=
        "# desolv: desolvation, kcal/mol: minus the sum of each atom's buried area times pyDock's atomic solvation "
        "parameter (Fernandez-Recio et al. 2004)\n";
    out += "# mj: Miyazawa-Jernigan contact energy, RT: e_ij of Table III (1996) summed over the contacts\n";
    std::string terms;
    // Zero weights are left out, so the line names just the terms that count. Weights 1, 0 and 0.5
    // for elec, vdw and desolv give "1 elec + 0.5 desolv"; a negative weight keeps its own sign
    // after the plus.
    for (const ScoreWeight& w : head.weights) {
        if (w.weight == 0) continue;
        if (!terms.empty()) terms += " + ";
        terms += number(w.weight) + " " + std::string(w.term);
    }
    out += "# score: " + terms + " (lower is better)\n";
    // Written only when something was typed by the fallback, so its absence means that both counts
    // are zero.
    if (head.unknownResidues > 0 || head.unknownAtoms > 0) {
        out += "# typed by the fallback: " + std::to_string(head.unknownResidues) + " residues, " +
               std::to_string(head.unknownAtoms) + " heavy atoms (by element; no residue-level terms)\n";
    }
    out += scoreColumns;
    return out;
}

void formatScoreRow(const PoseScore& s, std::string& out) {
    // Starts as an empty text and stays so without an energy: the row then has two tabs side by
    // side and the later columns keep their places.
    char energy[64] = "";
    if (s.energy) std::snprintf(energy, sizeof energy, "%.4f", static_cast<double>(*s.energy));
    // One lambda serves both attempts below, so they print the same arguments. It returns the
    // length the whole row needs without the closing zero, even when the buffer is too small.
    auto format = [&](char* to, std::size_t size) {
        return std::snprintf(to, size,
                             "%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%.2f\t%d\t%d\t%d\t%d\t%d\t%d\t%.2f\t%.2f\t%.2f\t%.3f\t"
                             "%.3f\t%.3f\t%.3f\t%.2f\t%.4f\n",
                             static_cast<int>(s.conf), energy, static_cast<int>(s.contacts),
                             static_cast<int>(s.recInterface), static_cast<int>(s.ligInterface),
                             static_cast<int>(s.clashes), static_cast<int>(s.hbonds), static_cast<int>(s.saltBridges),
                             s.bsa, static_cast<int>(s.icCC), static_cast<int>(s.icCP), static_cast<int>(s.icCA),
                             static_cast<int>(s.icPP), static_cast<int>(s.icPA), static_cast<int>(s.icAA), s.nisA,
                             s.nisC, s.nisP, s.prodigyDg, s.elec, s.vdw, s.desolv, s.mj, s.score);
    };
    char line[512];
    const int n = format(line, sizeof line);
    if (n < 0) return;
    // The closing zero needs a place too: a row of 511 characters fits in the 512 bytes, one of
    // 512 goes to the branch below. A negative length is a formatting error and adds no row.
    if (static_cast<std::size_t>(n) < sizeof line) {
        out.append(line, static_cast<std::size_t>(n));
    } else {  // a huge energy: widths widen, nothing is cut
        // One more than the length, for the zero that snprintf writes; the append leaves that zero
        // out.
        std::string wide(static_cast<std::size_t>(n) + 1, '\0');
        format(wide.data(), wide.size());
        out.append(wide.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace ostrel
