// The quality reference of a bound complex given as the native: its contacts,
// interface and backbone are the native complex's own, residues mapped to the
// run's through the chain alignments, as DockQ measures a model against it.
#include <algorithm>
#include <cerrno>
#include <new>

#include "quality/native_chains.h"
#include "quality/quality_reference.h"
#include "quality/superpose.h"
#include "core/error.h"

namespace ostrel {

namespace {

// Appends rotation times point plus translation, worked out in double. The points lie flat as x,
// y, z, so n atoms take 3n values; the size checks against 9 below mean three atoms.
void appendMoved(std::vector<double>& to, const Superposition& s, const Structure& pdb, std::size_t a) {
    const double p[3] = {static_cast<double>(pdb.x[a]), static_cast<double>(pdb.y[a]), static_cast<double>(pdb.z[a])};
    for (int i = 0; i < 3; ++i) {
        to.push_back(s.rotation[i][0] * p[0] + s.rotation[i][1] * p[1] + s.rotation[i][2] * p[2] + s.translation[i]);
    }
}

// The native's atoms of one side: kept ones of residues that map to that side.
AtomMask sideMask(const AtomMask& kept, const std::vector<std::int32_t>& residueOf,
                  const std::vector<std::int32_t>& nativeResidueOfAtom) {
    // residueOf goes from a native residue to the run's and is negative where nothing maps. A
    // native atom whose residue maps to neither molecule is thus on neither side.
    AtomMask mask(kept.size(), 0);
    for (std::size_t a = 0; a < kept.size(); ++a) {
        mask[a] = kept[a] != 0 && residueOf[static_cast<std::size_t>(nativeResidueOfAtom[a])] >= 0 ? 1 : 0;
    }
    return mask;
}

// Native residue marks carried to the run's residues.
std::vector<std::uint8_t> toRun(const std::vector<std::uint8_t>& nativeMarks,
                                const std::vector<std::int32_t>& residueOf, std::int32_t runResidues) {
    // Marks on native residues without a counterpart are dropped, so fewer residues may be marked
    // here than in the native.
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(runResidues), 0);
    for (std::size_t r = 0; r < nativeMarks.size(); ++r) {
        if (nativeMarks[r] != 0 && residueOf[r] >= 0) marks[static_cast<std::size_t>(residueOf[r])] = 1;
    }
    return marks;
}

// The maps of the match run in opposite directions: recResidueOf and ligResidueOf take a native
// residue to the run's, while recPartner and ligPartner take a run atom to its native atom. A
// negative entry means no counterpart in both. Mixing them up would index the wrong structure.
QualityReference complexReference(const QualityInput& recIn, const QualityInput& ligIn, const QualityInput& nativeIn,
                                  const ComplexMatch& m) {
    const Structure& rec = recIn.pdb;
    const Structure& lig = ligIn.pdb;
    const Structure& native = nativeIn.pdb;
    const std::string& nativeName = nativeIn.name;
    QualityReference ref;
    ref.ligHeavy = ligIn.atoms;
    for (std::size_t i = 0; i < m.alignments.size(); ++i) {
        // Only the ligand's alignments go here; build puts the receptor's into the head of the
        // first reference.
        if (m.alignedLigand[i]) ref.chains.push_back(m.alignments[i]);
    }

    // What a pose counts: heavy atoms of the residues the native holds.
    ref.recCounted.assign(static_cast<std::size_t>(rec.nbRes), 0);
    std::vector<std::uint8_t> ligCounted(static_cast<std::size_t>(lig.nbRes), 0);
    for (const std::int32_t r : m.recResidueOf) {
        if (r >= 0) ref.recCounted[static_cast<std::size_t>(r)] = 1;
    }
    for (const std::int32_t r : m.ligResidueOf) {
        if (r >= 0) ligCounted[static_cast<std::size_t>(r)] = 1;
    }
    const std::vector<std::int32_t> ligResidueOfAtom = residueOfAtoms(lig);
    ref.ligMask.assign(static_cast<std::size_t>(lig.nbAtom), 0);
    std::int32_t backboneMatched = 0;
    for (std::size_t a = 0; a < ref.ligMask.size(); ++a) {
        // The mask asks only that the native holds the residue, not that it has this very atom. It
        // is set before the jump for unmatched atoms, so those still count in ligandAtoms and may
        // be in the mask.
        ref.ligMask[a] = ligIn.atoms[a] != 0 && ligCounted[static_cast<std::size_t>(ligResidueOfAtom[a])] != 0 ? 1 : 0;
        ref.ligandAtoms += ligIn.atoms[a] != 0 ? 1 : 0;
        if (m.ligPartner[a] < 0) continue;
        ++ref.matchedAtoms;
        if (isBackbone(lig.atomName[a])) ++backboneMatched;
    }
    // Fewer than three points leave a superposition undetermined: two points still allow any turn
    // about the line through them.
    if (backboneMatched < 3) {
        fail(nativeName + ": " + std::to_string(backboneMatched) +
             " backbone atoms (N, CA, C, O) match the ligand's by atom name in aligned residues; at least 3 are "
             "needed\n");
    }

    // The native's own contacts and interface, in its own frame.
    const std::vector<std::int32_t> nativeResidueOfAtom = residueOfAtoms(native);
    const AtomMask nativeRec = sideMask(nativeIn.atoms, m.recResidueOf, nativeResidueOfAtom);
    const AtomMask nativeLig = sideMask(nativeIn.atoms, m.ligResidueOf, nativeResidueOfAtom);
    const ContactQuery contact{contactDistance, ContactRule::closerSquaredDouble};
    const ContactQuery interface { interfaceDistance, ContactRule::closerSquaredDouble };
    // Receptor and ligand are both in the one native structure, so the masks keep the sides apart:
    // nativeRec limits the index, nativeLig the atoms asked about. Without them neighbouring
    // residues of one chain would count as contacts.
    const ContactIndex nativeIndex = makeContactIndex(native, contactDistance, &nativeRec);
    ContactScratch scratch;
    std::vector<ResiduePair> nativePairs;
    residuePairsInContact(nativeIndex, native, contact, nativePairs, scratch, &nativeLig);
    for (const ResiduePair& p : nativePairs) {
        // Both masks admit only mapped residues, so neither looked-up number is negative.
        ref.nativeContacts.push_back(
            {m.recResidueOf[static_cast<std::size_t>(p.rec)], m.ligResidueOf[static_cast<std::size_t>(p.lig)]});
    }
    // Sorted after the mapping, since run residue numbers need not follow the order of the
    // native's.
    std::sort(ref.nativeContacts.begin(), ref.nativeContacts.end());
    if (ref.nativeContacts.empty()) {
        fail(nativeName + ": the native ligand has no atom closer than 5 A to the native receptor\n");
    }
    std::vector<std::uint8_t> recMark, ligMark;
    markResiduesInContact(nativeIndex, native, contact, &recMark, &ligMark, &nativeLig);
    // The contact marks are carried over before recMark and ligMark are used again for the
    // interface distance.
    ref.nativeInterface.receptor = toRun(recMark, m.recResidueOf, rec.nbRes);
    ref.nativeInterface.ligand = toRun(ligMark, m.ligResidueOf, lig.nbRes);
    markResiduesInContact(makeContactIndex(native, interfaceDistance, &nativeRec), native, interface, &recMark,
                          &ligMark, &nativeLig);
    const std::vector<std::uint8_t> recNear = toRun(recMark, m.recResidueOf, rec.nbRes);
    const std::vector<std::uint8_t> ligNear = toRun(ligMark, m.ligResidueOf, lig.nbRes);
    ref.interfaceRec = countMarked(recNear);
    ref.interfaceLig = countMarked(ligNear);

    // A pose's contacts and clashes, as with a native ligand alone.
    ref.index = makeContactIndex(rec, contactDistance, &recIn.atoms);
    // All the kept receptor atoms, also those of residues the native lacks; recCounted tells
    // separately which residues it holds.
    ref.recMask = recIn.atoms;
    ref.recBlocks = makeResidueBlocks(rec, recIn.atoms);

    // LRMSD: matched backbone atoms of both. With the receptor fixed, the native
    // ligand is carried by the superposition of the native receptor's backbone on the run's.
    ref.ligandSuperposed = lig.nbRes >= rec.nbRes;
    std::vector<double> recBackbone, recBackboneNative;
    for (std::size_t a = 0; a < m.recPartner.size(); ++a) {
        if (m.recPartner[a] < 0 || !isBackbone(rec.atomName[a])) continue;
        // Both lists grow together, so that point k of one and point k of the other are the same
        // matched atom, as the superposition needs.
        appendPoint(recBackbone, rec, a);
        appendPoint(recBackboneNative, native, static_cast<std::size_t>(m.recPartner[a]));
    }
    if (recBackbone.size() < 9) {
        fail(nativeName + ": fewer than 3 backbone atoms (N, CA, C, O) match the receptor's\n");
    }
    // Carries the first list onto the second, here native onto run. The order matters, as
    // appendMoved then applies the result to native ligand atoms.
    const Superposition onRun = superpose(recBackboneNative, recBackbone);
    for (std::size_t a = 0; a < m.ligPartner.size(); ++a) {
        if (m.ligPartner[a] < 0 || !isBackbone(lig.atomName[a])) continue;
        // The ligand atoms are kept as indices because their coordinates change with each pose,
        // while the native points beside them stay fixed.
        ref.ligBackbone.push_back(static_cast<std::int32_t>(a));
        appendMoved(ref.ligBackboneNative, onRun, native, static_cast<std::size_t>(m.ligPartner[a]));
    }
    // The molecule with more residues is the one superposed, and a tie goes to the ligand. With
    // 300 receptor and 100 ligand residues the receptor's points are not kept. They are moved from
    // only now because onRun was computed from them.
    if (ref.ligandSuperposed) {
        ref.recBackbone = std::move(recBackbone);
        ref.recBackboneNative = std::move(recBackboneNative);
    }

    // iRMSD over the matched backbone atoms of the native interface's residues.
    const std::vector<std::int32_t> recResidueOfAtom = residueOfAtoms(rec);
    for (std::size_t a = 0; a < m.recPartner.size(); ++a) {
        if (m.recPartner[a] < 0 || !isBackbone(rec.atomName[a])) continue;
        if (recNear[static_cast<std::size_t>(recResidueOfAtom[a])] == 0) continue;
        appendPoint(ref.interfaceRec3, rec, a);
        appendPoint(ref.interfaceNative, native, static_cast<std::size_t>(m.recPartner[a]));
    }
    for (std::size_t a = 0; a < m.ligPartner.size(); ++a) {
        if (m.ligPartner[a] < 0 || !isBackbone(lig.atomName[a])) continue;
        if (ligNear[static_cast<std::size_t>(ligResidueOfAtom[a])] == 0) continue;
        ref.interfaceLigAtoms.push_back(static_cast<std::int32_t>(a));
        // Follows the receptor's points in the same list, so a pose's points must come as
        // interfaceRec3 and then interfaceLigAtoms. These are left in the native's own frame,
        // unlike ligBackboneNative, since iRMSD superposes the interface itself.
        appendPoint(ref.interfaceNative, native, static_cast<std::size_t>(m.ligPartner[a]));
    }
    if (ref.interfaceNative.size() < 9) {
        fail(nativeName + ": fewer than 3 backbone atoms (N, CA, C, O) in the native interface\n");
    }
    gatherPoints(lig, ref.ligBackbone, ref.backboneRead);
    // Turns a ligand atom into its position in ligBackbone. Interface atoms pass the same tests as
    // backbone atoms plus one more, so each is found there: with ligBackbone 0, 1, 2, 5 and
    // interface atoms 2, 5 the positions are 2, 3.
    std::vector<std::int32_t> place(static_cast<std::size_t>(lig.nbAtom), -1);
    for (std::size_t k = 0; k < ref.ligBackbone.size(); ++k) {
        place[static_cast<std::size_t>(ref.ligBackbone[k])] = static_cast<std::int32_t>(k);
    }
    for (const std::int32_t a : ref.interfaceLigAtoms)
        ref.interfaceInBackbone.push_back(place[static_cast<std::size_t>(a)]);
    return ref;
}

// How the native is placed on the run's receptor: its CA atoms on theirs.
void placeByCa(const Structure& rec, const Structure& native, const ComplexMatch& m, const std::string& nativeName,
               NativeComplexHead& head) {
    std::vector<double> recCa, nativeCa;
    for (std::size_t a = 0; a < m.recPartner.size(); ++a) {
        if (m.recPartner[a] < 0 || std::string_view(trimBlanks(rec.atomName[a].data())) != "CA") continue;
        appendPoint(recCa, rec, a);
        appendPoint(nativeCa, native, static_cast<std::size_t>(m.recPartner[a]));
    }
    if (recCa.size() < 9) fail(nativeName + ": fewer than 3 CA atoms match the receptor's to place the native\n");
    // Three coordinates to an atom. Only the atom count and the RMSD are kept; the native ligand
    // itself is carried by the backbone superposition in complexReference.
    head.superposedAtoms = static_cast<std::int32_t>(recCa.size() / 3);
    head.superpositionRmsd = rmsdAfter(superpose(nativeCa, recCa), nativeCa, recCa);
}

std::vector<std::string> nativeChainsOf(const ComplexMatch& m, bool ligand) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m.alignments.size(); ++i) {
        const std::string& n = m.alignments[i].nativeChain;
        // A chain found in several alignments is named once, at its first place.
        if (m.alignedLigand[i] == ligand && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    return names;
}

std::vector<QualityReference> build(const QualityInput& rec, const QualityInput& lig, const QualityInput& native,
                                    std::int32_t allowedMismatches) {
    const NativeChains chains = assignNativeChains(rec.pdb, lig.pdb, native.pdb, native.name);
    // A native without the receptor is measured as a ligand alone, which gives a single reference
    // with no complex head set here.
    if (!chains.holdsReceptor) return {makeQualityReference(rec, lig, native, allowedMismatches, false)};
    std::vector<QualityReference> refs;
    std::vector<std::string> mappings;
    for (std::size_t k = 0; k < chains.mappings.size(); ++k) {
        // Mismatches past the limit refuse the native in the mapping the
        // alignments chose; another mapping that has them is not tried.
        bool exceeded = false;
        const ComplexMatch m = matchMapping(chains, k, rec.pdb, rec.atoms, lig.pdb, lig.atoms, native.pdb, native.atoms,
                                            native.name, allowedMismatches, k == 0 ? nullptr : &exceeded);
        if (exceeded) continue;
        refs.push_back(complexReference(rec, lig, native, m));
        // Pushed only after the mismatch test, so that mapping texts and references stay in step
        // when a mapping is skipped.
        mappings.push_back(mappingText(chains, k, native.pdb));
        if (k > 0) continue;
        NativeComplexHead head;
        head.receptorNative = nativeChainsOf(m, false);
        head.ligandNative = nativeChainsOf(m, true);
        for (std::size_t i = 0; i < m.alignments.size(); ++i) {
            if (!m.alignedLigand[i]) head.receptorChains.push_back(m.alignments[i]);
            (m.alignedLigand[i] ? head.ligandIdentities : head.receptorIdentities).push_back(m.identities[i]);
        }
        head.leftOut = chains.leftOut;
        placeByCa(rec.pdb, native.pdb, m, native.name, head);
        for (std::size_t a = 0; a < m.recPartner.size(); ++a) {
            head.receptorAtoms += rec.atoms[a] != 0 ? 1 : 0;
            head.receptorMatched += m.recPartner[a] >= 0 ? 1 : 0;
        }
        // Reached only for the first mapping, whose reference was pushed in this same pass, so
        // front is its own.
        refs.front().complex = std::move(head);
    }
    // With one reference left the texts are not stored, even if other mappings were skipped.
    // mappingsFound comes from the chain assignment and may exceed the number of references.
    if (refs.size() > 1) {
        refs.front().complex->mappings = std::move(mappings);
        refs.front().complex->mappingsFound = chains.mappingsFound;
    }
    return refs;
}

}  // namespace

std::vector<QualityReference> makeQualityReferences(const QualityInput& rec, const QualityInput& lig,
                                                    const QualityInput& native, std::int32_t allowedMismatches,
                                                    bool nearMaps) {
    // Covers the near maps as well as the references, so running out of memory in either ends as a
    // system error. There is no return after the handler, which relies on failSystem not coming
    // back.
    try {
        std::vector<QualityReference> refs = build(rec, lig, native, allowedMismatches);
        if (nearMaps) {
            for (QualityReference& ref : refs) addNearMaps(ref, rec.pdb, lig.pdb);
        }
        return refs;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

}  // namespace ostrel
