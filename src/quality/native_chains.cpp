#include "quality/native_chains.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <utility>

#include "quality/native_match.h"
#include "quality/sequence_alignment.h"
#include "core/error.h"

namespace ostrel {

namespace {

std::int32_t identicalPairs(const Alignment& alignment, const std::string& a, const std::string& b) {
    std::int32_t n = 0;
    for (const AlignedPair& p : alignment.pairs) {
        n += a[static_cast<std::size_t>(p.first)] == b[static_cast<std::size_t>(p.second)] ? 1 : 0;
    }
    return n;
}

double identityOf(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return 0;
    const Alignment alignment = alignGlobal(a, b);
    return static_cast<double>(identicalPairs(alignment, a, b)) / static_cast<double>(std::min(a.size(), b.size()));
}

std::string percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * fraction);
    return text;
}

struct NativeChain {
    std::string name;
    std::vector<std::int32_t> residues;
    std::vector<bool> taken;
    double bestIdentity = 0;
    std::string bestRun{};  // "ligand chain A"
};

std::string runLabel(const RunChain& c) {
    return std::string(c.ligand ? "ligand" : "receptor") + " chain " + chainLabel(c.name);
}

// Native residues left out between two aligned ones that split a site: DockQ's
// scores pair a chain's stray residues with any copy of their kind far away
// (a match gains more than a gap costs), and a native chain may hold several
// chains, or copies of one.
constexpr std::int32_t siteBreak = 20;

struct Block {
    std::size_t first = 0, last = 0;        // native positions of the alignment, inclusive
    std::size_t firstRun = 0, lastRun = 0;  // the run chain's positions paired in it
    std::int32_t identical = 0;
};

// The stretch of the alignment, between breaks, with the most identical pairs (the first of equals).
Block bestBlock(const Alignment& alignment, const std::string& a, const std::string& b) {
    Block best, current;
    bool open = false;
    for (const AlignedPair& p : alignment.pairs) {
        const std::size_t at = static_cast<std::size_t>(p.second);
        if (open && static_cast<std::int64_t>(at) - static_cast<std::int64_t>(current.last) - 1 >= siteBreak) {
            if (current.identical > best.identical) best = current;
            open = false;
        }
        const std::size_t run = static_cast<std::size_t>(p.first);
        if (!open) current = {at, at, run, run, 0}, open = true;
        current.last = at, current.lastRun = run;
        current.identical += a[run] == b[at] ? 1 : 0;
    }
    if (open && current.identical > best.identical) best = current;
    return best;
}

// Identity of a block: identical pairs over the longer of the native stretch
// and the shorter of the two sequences. A bound structure that holds part of a
// chain (a domain, a chain without its loops) keeps a high identity; stray
// pairs scattered along an unrelated chain do not.
double blockIdentity(const Block& block, std::size_t runLength, std::size_t nativeLength) {
    const std::size_t span = block.identical > 0 ? block.last - block.first + 1 : 0;
    const std::size_t shorter = std::min(runLength, nativeLength);
    return static_cast<double>(block.identical) /
           static_cast<double>(std::max<std::size_t>(1, std::max(span, shorter)));
}

struct Piece {
    std::size_t chain = 0;  // into natives; natives.size() when none
    double identity = 0;
    Block block;
    std::vector<std::size_t> positions;  // the native chain's residue positions of the block
};

// The free stretch of any native chain that seq aligns with best (ties to the earlier chain).
Piece bestPiece(const std::string& seq, std::vector<NativeChain>& natives, const Structure& native,
                const std::string& label) {
    Piece best{natives.size(), -1, {}, {}};
    for (std::size_t n = 0; n < natives.size() && !seq.empty(); ++n) {
        NativeChain& nc = natives[n];
        std::vector<std::int32_t> free;
        std::vector<std::size_t> place;
        for (std::size_t r = 0; r < nc.residues.size(); ++r) {
            if (!nc.taken[r]) free.push_back(nc.residues[r]), place.push_back(r);
        }
        if (free.empty()) continue;
        const std::string nativeSeq = sequenceOf(native, free);
        const Block block = bestBlock(alignGlobal(seq, nativeSeq), seq, nativeSeq);
        const double identity = blockIdentity(block, seq.size(), nativeSeq.size());
        if (identity > nc.bestIdentity) nc.bestIdentity = identity, nc.bestRun = label;
        if (identity <= best.identity || block.identical == 0) continue;
        best = {n, identity, block, {}};
        for (std::size_t k = block.first; k <= block.last; ++k) best.positions.push_back(place[k]);
    }
    return best;
}

// Where chain c sits: the free stretch of a native chain it aligns with best,
// and then, for the rest of the chain, further stretches of at least siteBreak
// identical residues (a native that splits the chain in two).
void takeSite(RunChain& c, std::int32_t index, const std::string& seq, std::vector<NativeChain>& natives,
              const Structure& native, NativeChains& out, std::vector<std::int32_t>& siteOf) {
    const Piece first = bestPiece(seq, natives, native, runLabel(c));
    if (first.chain == natives.size()) return;
    if (first.identity > c.bestIdentity) c.bestIdentity = first.identity, c.bestNative = natives[first.chain].name;
    if (first.identity < siteIdentity) return;
    NativeSite site{natives[first.chain].name, {}};
    auto take = [&](const Piece& piece, bool before) {
        std::vector<std::int32_t> residues;
        for (const std::size_t k : piece.positions) {
            natives[piece.chain].taken[k] = true;
            residues.push_back(natives[piece.chain].residues[k]);
        }
        site.residues.insert(before ? site.residues.begin() : site.residues.end(), residues.begin(), residues.end());
    };
    take(first, false);
    std::size_t lo = first.block.firstRun, hi = first.block.lastRun;  // the run positions covered
    for (bool more = true; more;) {
        more = false;
        for (const bool before : {true, false}) {
            const std::string rest = before ? seq.substr(0, lo) : seq.substr(hi + 1);
            if (rest.size() < static_cast<std::size_t>(siteBreak)) continue;
            const Piece piece = bestPiece(rest, natives, native, runLabel(c));
            if (piece.chain == natives.size() || piece.identity < equivalentIdentity ||
                piece.block.identical < siteBreak) {
                continue;
            }
            take(piece, before);
            if (before) {
                lo = piece.block.firstRun;
            } else {
                hi = hi + 1 + piece.block.lastRun;
            }
            more = true;
        }
    }
    siteOf[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(out.sites.size());
    out.sites.push_back(std::move(site));
}

// Every way of giving a group's sites to its chains, one site per chain at most:
// per way, the site of each of the group's chains (-1 none). The sites as taken come first.
std::vector<std::vector<std::int32_t>> groupWays(const std::vector<std::int32_t>& sitesTaken, std::size_t limit) {
    const std::size_t chains = sitesTaken.size();
    std::vector<std::int32_t> sites;
    for (const std::int32_t s : sitesTaken) {
        if (s >= 0) sites.push_back(s);
    }
    std::vector<std::vector<std::int32_t>> ways{sitesTaken};
    // Permutations of the chain slots: the first sites.size() slots get the sites in order.
    std::vector<std::size_t> order(chains);
    std::iota(order.begin(), order.end(), 0);
    std::size_t tried = 0;  // many copies of a chain with few sites repeat ways
    do {
        std::vector<std::int32_t> way(chains, -1);
        for (std::size_t k = 0; k < sites.size(); ++k) way[order[k]] = sites[k];
        if (std::find(ways.begin(), ways.end(), way) == ways.end()) ways.push_back(way);
        if (ways.size() > limit || ++tried > 100000) break;
    } while (std::next_permutation(order.begin(), order.end()));
    return ways;
}

}  // namespace

NativeChains assignNativeChains(const Structure& rec, const Structure& lig, const Structure& native,
                                const std::string& nativeName) {
    NativeChains out;
    for (const bool ligand : {false, true}) {
        const Structure& mol = ligand ? lig : rec;
        for (const std::string& name : chainNames(mol))
            out.chains.push_back({ligand, name, residuesOfChain(mol, name)});
    }
    std::vector<std::string> seqs;
    for (const RunChain& c : out.chains) seqs.push_back(sequenceOf(c.ligand ? lig : rec, c.residues));

    std::vector<NativeChain> natives;
    for (const std::string& name : chainNames(native)) {
        NativeChain nc{name, residuesOfChain(native, name), {}};
        nc.taken.assign(nc.residues.size(), false);
        natives.push_back(std::move(nc));
    }
    // The ligand's chains first: a native of the ligand alone stays the ligand's
    // even when the receptor is a copy of it.
    std::vector<std::int32_t> siteOf(out.chains.size(), -1);
    for (const bool ligand : {true, false}) {
        for (std::size_t i = 0; i < out.chains.size(); ++i) {
            if (out.chains[i].ligand != ligand) continue;
            takeSite(out.chains[i], static_cast<std::int32_t>(i), seqs[i], natives, native, out, siteOf);
            if (siteOf[i] >= 0) (ligand ? out.holdsLigand : out.holdsReceptor) = true;
        }
    }
    for (const NativeChain& nc : natives) {
        if (std::none_of(nc.taken.begin(), nc.taken.end(), [](bool t) { return t; })) {
            out.leftOut.push_back(chainLabel(nc.name) + " (best identity " + percent(nc.bestIdentity) +
                                  (nc.bestRun.empty() ? "" : ", with " + nc.bestRun) + ")");
        }
    }
    if (out.holdsReceptor && !out.holdsLigand) {
        std::string best;
        for (const RunChain& c : out.chains) {
            if (!c.ligand) continue;
            best += (best.empty() ? "" : ", ") + runLabel(c) + " " + percent(c.bestIdentity) +
                    (c.bestNative.empty() ? "" : " with native chain " + chainLabel(c.bestNative));
        }
        fail(nativeName + ": no chain of it holds the ligand, under " + percent(siteIdentity) +
             " identity (best identities: " + best + "); the receptor's chains are there\n");
    }

    // Groups of equivalent chains, on either side.
    for (std::size_t i = 0; i < out.chains.size(); ++i) out.chains[i].group = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < out.chains.size(); ++i) {
        for (std::size_t j = i + 1; j < out.chains.size(); ++j) {
            if (out.chains[j].group != static_cast<std::int32_t>(j)) continue;
            if (identityOf(seqs[i], seqs[j]) >= equivalentIdentity) out.chains[j].group = out.chains[i].group;
        }
    }
    // The mappings: the product of every group's ways.
    out.mappings = {siteOf};
    std::size_t found = 1;
    for (std::size_t g = 0; g < out.chains.size(); ++g) {
        std::vector<std::size_t> members;
        std::vector<std::int32_t> taken;
        for (std::size_t i = 0; i < out.chains.size(); ++i) {
            if (out.chains[i].group == static_cast<std::int32_t>(g)) members.push_back(i), taken.push_back(siteOf[i]);
        }
        if (members.size() < 2) continue;
        const std::vector<std::vector<std::int32_t>> ways = groupWays(taken, mappingsTried);
        std::vector<std::vector<std::int32_t>> product;
        for (const std::vector<std::int32_t>& mapping : out.mappings) {
            for (const std::vector<std::int32_t>& way : ways) {
                if (product.size() >= mappingsTried) break;
                std::vector<std::int32_t> m = mapping;
                for (std::size_t k = 0; k < members.size(); ++k) m[members[k]] = way[k];
                product.push_back(std::move(m));
            }
        }
        found *= ways.size();
        out.mappings = std::move(product);
    }
    out.mappingsFound = found;
    return out;
}

ComplexMatch matchMapping(const NativeChains& chains, std::size_t mapping, const Structure& rec,
                          const AtomMask& recAtoms, const Structure& lig, const AtomMask& ligAtoms,
                          const Structure& native, const AtomMask& nativeAtoms, const std::string& nativeName,
                          std::int32_t allowedMismatches, bool* exceeded) {
    ComplexMatch m;
    m.recPartner.assign(static_cast<std::size_t>(rec.nbAtom), -1);
    m.ligPartner.assign(static_cast<std::size_t>(lig.nbAtom), -1);
    m.recResidueOf.assign(static_cast<std::size_t>(native.nbRes), -1);
    m.ligResidueOf.assign(static_cast<std::size_t>(native.nbRes), -1);
    const std::vector<std::int32_t>& siteOf = chains.mappings[mapping];
    for (std::size_t i = 0; i < chains.chains.size(); ++i) {
        if (siteOf[i] < 0) continue;
        const RunChain& c = chains.chains[i];
        const NativeSite& site = chains.sites[static_cast<std::size_t>(siteOf[i])];
        const Structure& mol = c.ligand ? lig : rec;
        const std::string seq = sequenceOf(mol, c.residues);
        const std::string nativeSeq = sequenceOf(native, site.residues);
        const Alignment alignment = alignGlobal(seq, nativeSeq);
        ChainAlignment aligned{c.name,
                               site.nativeChain,
                               static_cast<std::int32_t>(c.residues.size()),
                               static_cast<std::int32_t>(site.residues.size()),
                               static_cast<std::int32_t>(alignment.pairs.size()),
                               0};
        const MatchSide side{c.ligand ? "ligand" : "receptor", nativeName, allowedMismatches, exceeded};
        matchAlignedAtoms(mol, c.ligand ? ligAtoms : recAtoms, c.residues, native, nativeAtoms, site.residues,
                          alignment, side, aligned, c.ligand ? m.ligPartner : m.recPartner);
        std::vector<std::int32_t>& residueOf = c.ligand ? m.ligResidueOf : m.recResidueOf;
        for (const AlignedPair& p : alignment.pairs) {
            residueOf[static_cast<std::size_t>(site.residues[static_cast<std::size_t>(p.second)])] =
                c.residues[static_cast<std::size_t>(p.first)];
        }
        m.alignments.push_back(aligned);
        m.alignedLigand.push_back(c.ligand);
        m.identities.push_back(static_cast<double>(identicalPairs(alignment, seq, nativeSeq)) /
                               static_cast<double>(std::max<std::size_t>(1, nativeSeq.size())));
    }
    return m;
}

std::string mappingText(const NativeChains& chains, std::size_t mapping, const Structure& native) {
    std::map<std::int32_t, std::size_t> groupSize;
    for (const RunChain& c : chains.chains) ++groupSize[c.group];
    std::string text;
    for (std::size_t i = 0; i < chains.chains.size(); ++i) {
        const RunChain& c = chains.chains[i];
        if (groupSize[c.group] < 2) continue;
        const std::int32_t s = chains.mappings[mapping][i];
        std::string where = "none";
        if (s >= 0) {
            const NativeSite& site = chains.sites[static_cast<std::size_t>(s)];
            const Residue& first = native.residues[static_cast<std::size_t>(site.residues.front())];
            const Residue& last = native.residues[static_cast<std::size_t>(site.residues.back())];
            where = "native " + chainLabel(site.nativeChain) + " " + std::string(trimBlanks(first.idRes.data())) + "-" +
                    std::string(trimBlanks(last.idRes.data()));
        }
        text += (text.empty() ? "" : ", ") + std::string(c.ligand ? "ligand " : "receptor ") + chainLabel(c.name) +
                " = " + where;
    }
    return text;
}

}  // namespace ostrel
