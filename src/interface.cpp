/*
 * Finds which residues of two docked molecules touch, and writes them as text. findInterface
 * points candidate lists at all residues, shrinks each list in turn against the other with
 * getCandidatesForP1, then lets searchContacts set isCandidate on the survivors. The formatters
 * read those marks through the same lists, so they need a finished findInterface for the same
 * conformation. The lists hold raw pointers into work.recResidues and pdbL.residues, so neither
 * vector may be resized or destroyed while the lists are in use.
 */
#include "interface.h"

#include <cerrno>
#include <new>

#include "error.h"
#include "file_io.h"

namespace ostrel {

void getCandidatesForP1(const pdb_values& pdb1, const pdb_values& pdb2, candidate_list& t_candid1,
                        const candidate_list& t_candid2, std::int32_t& nbCand1, std::int32_t nbCand2,
                        float cutoff) {
    const std::int32_t nbCandInit1 = nbCand1;
    const std::int32_t nbCandInit2 = nbCand2;
    // An empty list leaves the count and marks as they are.
    if (nbCandInit1 <= 0) return;
    const float* x1 = pdb1.x.data();
    const float* y1 = pdb1.y.data();
    const float* z1 = pdb1.z.data();
    const float* x2 = pdb2.x.data();
    const float* y2 = pdb2.y.data();
    const float* z2 = pdb2.z.data();

    // Reference atom: the list-1 atom farthest from the partner's centre, the first of equals.
    const float cx = pdb2.centerX, cy = pdb2.centerY, cz = pdb2.centerZ;
    // Starts below any distance, so that an atom exactly on the centre can still become the
    // reference. Any reference atom would give a valid ball; a distant one tends to give a larger
    // ball and so drops more.
    float maxDist = -1.0f;
    std::int32_t refAtom = -1;
    for (std::int32_t i = 0; i < nbCandInit1; ++i) {
        const residue& res = *t_candid1[static_cast<std::size_t>(i)];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const float d = atomDistance(x1[a] - cx, y1[a] - cy, z1[a] - cz);
            if (d > maxDist) {
                maxDist = d;
                refAtom = a;
            }
        }
    }

    // Clearing must precede the compaction below, which overwrites the front of the list: a
    // dropped residue can no longer be reached through it and would keep an old mark.
    for (std::int32_t i = 0; i < nbCandInit1; ++i) t_candid1[static_cast<std::size_t>(i)]->isCandidate = 0;

    std::int32_t kept = 0;
    if (refAtom < 0) {
        // No reference atom (no distance to the partner's centre is a number):
        // nothing can be shown to be out of reach, so every residue with atoms stays.
        for (std::int32_t i = 0; i < nbCandInit1; ++i) {
            residue* res = t_candid1[static_cast<std::size_t>(i)];
            if (res->nbAtom > 0) t_candid1[static_cast<std::size_t>(kept++)] = res;
        }
        nbCand1 = kept;
        return;
    }
    const float rx = x1[refAtom], ry = y1[refAtom], rz = z1[refAtom];

    float minDist = -1.0f;
    for (std::int32_t i = 0; i < nbCandInit2; ++i) {
        const residue& res = *t_candid2[static_cast<std::size_t>(i)];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const float d = atomDistance(x2[a] - rx, y2[a] - ry, z2[a] - rz);
            // A negative minDist means no partner atom has been measured yet. With an empty list 2
            // it stays -1, the threshold is negative for a cutoff of 0 or more, and every residue
            // with atoms is kept.
            if (minDist > d || minDist < 0.0f) minDist = d;
        }
    }
    // Triangle inequality: with minDist 30 and cutoff 10 the ball has radius 20, and an atom 15
    // from the reference is at least 30 - 15 = 15 from every partner atom. One atom at 21 is
    // enough to keep its whole residue.
    const float threshold_dist = minDist - cutoff;

    for (std::int32_t i = 0; i < nbCandInit1; ++i) {
        residue* res = t_candid1[static_cast<std::size_t>(i)];
        for (std::int32_t a = res->firstAtom; a < res->firstAtom + res->nbAtom; ++a) {
            if (atomDistance(x1[a] - rx, y1[a] - ry, z1[a] - rz) > threshold_dist) {
                // kept never exceeds i, so writing in place cannot overwrite an entry still to be
                // read.
                t_candid1[static_cast<std::size_t>(kept++)] = res;
                break;
            }
        }
    }
    // The vector keeps its size; entries from kept on are stale, and callers must go by the count.
    nbCand1 = kept;
}

void searchContacts(const pdb_values& pdbR, const pdb_values& pdbL, const candidate_list& candR,
                    std::int32_t nbCandR, const candidate_list& candL, std::int32_t nbCandL, float cutoff) {
    for (std::int32_t r = 0; r < nbCandR; ++r) {
        residue& rec = *candR[static_cast<std::size_t>(r)];
        for (std::int32_t a = rec.firstAtom; a < rec.firstAtom + rec.nbAtom; ++a) {
            const float ax = pdbR.x[static_cast<std::size_t>(a)];
            const float ay = pdbR.y[static_cast<std::size_t>(a)];
            const float az = pdbR.z[static_cast<std::size_t>(a)];
            for (std::int32_t l = 0; l < nbCandL; ++l) {
                residue& lig = *candL[static_cast<std::size_t>(l)];
                for (std::int32_t b = lig.firstAtom; b < lig.firstAtom + lig.nbAtom; ++b) {
                    const std::size_t bi = static_cast<std::size_t>(b);
                    if (atomDistance(ax - pdbL.x[bi], ay - pdbL.y[bi], az - pdbL.z[bi]) <= cutoff) {
                        rec.isCandidate = 1;
                        lig.isCandidate = 1;
                        // Leaves three loops at once. A ligand residue is therefore marked only as
                        // the first partner of some receptor residue: if one touches ligand
                        // entries 3 and 7, only 3 is marked, unless another receptor residue meets
                        // 7 first. The order of candL thus affects the result, which is why
                        // pruning must preserve it.
                        goto nextReceptorResidue;
                    }
                }
            }
        }
    nextReceptorResidue:;
    }
}

InterfaceWork makeInterfaceWork(const pdb_values& pdbR) {
    try {
        InterfaceWork work;
        // Marks are written to this copy, so pdbR can stay const. The ligand has no such copy: its
        // marks go straight into pdbL.
        work.recResidues = pdbR.residues;
        work.t_candidateR.reserve(pdbR.residues.size());
        return work;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

namespace {
// Rebuilds the list in full, since pruning for the previous conformation has overwritten and
// shortened it.
void fillCandidates(candidate_list& cand, std::vector<residue>& residues) {
    cand.resize(residues.size());
    for (std::size_t i = 0; i < residues.size(); ++i) cand[i] = &residues[i];
}
}  // namespace

void findInterface(const pdb_values& pdbR, pdb_values& pdbL, InterfaceWork& work, float cutoff) {
    fillCandidates(work.t_candidateL, pdbL.residues);
    fillCandidates(work.t_candidateR, work.recResidues);
    // References, so the final counts remain in work for the formatters.
    std::int32_t& nbCandL = work.nbCandL;
    std::int32_t& nbCandR = work.nbCandR;
    nbCandL = static_cast<std::int32_t>(pdbL.residues.size());
    nbCandR = static_cast<std::int32_t>(work.recResidues.size());

    // Alternating passes; they stop as soon as one pass leaves either count unchanged.
    std::int32_t oldCandR = -1, oldCandL = -1;
    // The -1 values guarantee a first round. Counts never grow, so the loop ends: 50 ligand and
    // 200 receptor residues may become 20 and 60, then 12 and 60, where the unchanged 60 stops it.
    // Residues that further rounds might drop are simply tested by searchContacts.
    while (nbCandR != oldCandR && nbCandL != oldCandL) {
        oldCandR = nbCandR;
        oldCandL = nbCandL;
        getCandidatesForP1(pdbL, pdbR, work.t_candidateL, work.t_candidateR, nbCandL, nbCandR, cutoff);
        // Uses the ligand list just shortened, which can lie farther from the reference atom and
        // so allow a larger ball.
        getCandidatesForP1(pdbR, pdbL, work.t_candidateR, work.t_candidateL, nbCandR, nbCandL, cutoff);
    }
    for (std::int32_t i = 0; i < nbCandR; ++i) work.t_candidateR[static_cast<std::size_t>(i)]->isCandidate = 0;
    for (std::int32_t i = 0; i < nbCandL; ++i) work.t_candidateL[static_cast<std::size_t>(i)]->isCandidate = 0;

    searchContacts(pdbR, pdbL, work.t_candidateR, nbCandR, work.t_candidateL, nbCandL, cutoff);
}

std::string interfaceFileName(const RunSettings& settings, const char* side, std::int32_t numConf) {
    return settings.outputDir + "/" + settings.receptor + "-" + settings.ligand + "_" + side + "_" +
           std::to_string(numConf) + "_dockinter.txt";
}

void formatInterface(const candidate_list& cand, std::int32_t nbCand, std::string& out) {
    // The text is replaced on each call; with no marked residue it ends up empty, and getInterface
    // still writes the file.
    out.clear();
    for (std::int32_t i = 0; i < nbCand; ++i) {
        const residue& res = *cand[static_cast<std::size_t>(i)];
        if (res.isCandidate != 1) continue;
        out.append(res.resName.data());
        out.push_back(' ');
        out.append(res.idRes.data());
        out.push_back(' ');
        out.push_back(res.chain);
        out.push_back('\n');
    }
}

std::string tableFileName(const RunSettings& settings) {
    return settings.outputDir + "/" + settings.receptor + "-" + settings.ligand + "_interface.tsv";
}

namespace {
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Without this return, substr would get npos as its start and throw on blank text.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

// Appends to out without clearing it, so rows of several conformations and both sides can gather
// in one string. The header line is left to the caller.
void formatTableRows(std::int32_t numConf, const char* side, const candidate_list& cand, std::int32_t nbCand,
                     std::string& out) {
    const std::string conf = std::to_string(numConf);
    for (std::int32_t i = 0; i < nbCand; ++i) {
        const residue& res = *cand[static_cast<std::size_t>(i)];
        if (res.isCandidate != 1) continue;
        const std::string_view id(res.idRes.data());
        out.append(conf).append("\t").append(side).append("\t");
        // A blank chain gives an empty column; the tabs are written regardless, so each row keeps
        // six columns.
        if (res.chain != ' ' && res.chain != '\0') out.push_back(res.chain);
        out.append("\t").append(trimmed(res.resName.data())).append("\t");
        // The first four characters of idRes are the residue number, the fifth the insertion code:
        // "  52A" gives "52" and "A", "  52 " gives "52" and an empty last column.
        out.append(trimmed(id.substr(0, 4))).append("\t");
        if (id.size() > 4 && id[4] != ' ') out.push_back(id[4]);
        out.push_back('\n');
    }
}

void getInterface(const pdb_values& pdbR, pdb_values& pdbL, std::int32_t numConf, const RunSettings& settings,
                  InterfaceWork& work) {
    // Must come first: it refills the lists, counts and marks that both formatInterface calls
    // read.
    findInterface(pdbR, pdbL, work, settings.cutoff);
    formatInterface(work.t_candidateL, work.nbCandL, work.ligText);
    writeWholeFile(interfaceFileName(settings, "lig", numConf), work.ligText);
    formatInterface(work.t_candidateR, work.nbCandR, work.recText);
    writeWholeFile(interfaceFileName(settings, "rec", numConf), work.recText);
}

}  // namespace ostrel
