/*
 * Turns the receptor, the ligand and a native ligand in the receptor's frame into the fixed data
 * that poses are measured against. An atom matching comes first, and the masks, contacts,
 * interface marks and backbone lists are all derived from it, so the steps of build depend on
 * their order. The near maps are a separate, optional step that reads masks build has already
 * filled. Input that leaves too little to measure ends in a failure message instead of a partly
 * filled reference.
 */
#include "quality/quality_reference.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "quality/native_match.h"
#include "core/error.h"

namespace ostrel {

namespace {

// Leaves near, nearGroups, recCounted and complex at their defaults. The native coordinates are
// used as they stand, with no superposition, so they must already be in the receptor's frame.
QualityReference build(const QualityInput& recIn, const QualityInput& ligIn, const QualityInput& nativeIn,
                       std::int32_t allowedMismatches) {
    const Structure& rec = recIn.pdb;
    const AtomMask& recOne = recIn.atoms;
    const Structure& lig = ligIn.pdb;
    const Structure& native = nativeIn.pdb;
    const std::string& nativeName = nativeIn.name;
    QualityReference ref;
    const NativeMatch match =
        matchNative(lig, ligIn.atoms, ligIn.name, native, nativeIn.atoms, nativeName, allowedMismatches);
    const std::vector<std::int32_t>& partner = match.partner;
    ref.chains = match.chains;
    ref.ligandAtoms = match.ligandAtoms;
    ref.ligHeavy = ligIn.atoms;

    // The ligand at its native place: matched atoms from the native file, the
    // rest left out by the mask. Residue indices stay the ligand's.
    Structure nativeLig = lig;
    // Starts with every atom masked out. An unmatched atom keeps the run's coordinates in
    // nativeLig, so each query on nativeLig must pass this mask or it would mix two placements.
    ref.ligMask.assign(static_cast<std::size_t>(lig.nbAtom), 0);
    std::int32_t backboneMatched = 0;
    for (std::size_t a = 0; a < partner.size(); ++a) {
        if (partner[a] < 0) continue;
        const std::size_t n = static_cast<std::size_t>(partner[a]);
        nativeLig.x[a] = native.x[n], nativeLig.y[a] = native.y[n], nativeLig.z[a] = native.z[n];
        ref.ligMask[a] = 1;
        ++ref.matchedAtoms;
        if (isBackbone(lig.atomName[a])) ++backboneMatched;
    }
    // A superposition needs at least three points, and the ligand's backbone may be the part that
    // is superposed.
    if (backboneMatched < 3) {
        fail(nativeName + ": " + std::to_string(backboneMatched) +
             " backbone atoms (N, CA, C, O) match the ligand's by atom name in aligned residues; at least 3 are "
             "needed\n");
    }

    // Cells sized for the 5 Å contacts that every pose asks for; the 10 Å
    // interface is asked once, of an index of its own.
    ref.index = makeContactIndex(rec, contactDistance, &recOne);
    ref.recMask = recOne;
    ref.recBlocks = makeResidueBlocks(rec, recOne);
    const ContactQuery contact{contactDistance, ContactRule::closerSquaredDouble};
    const ContactQuery interface { interfaceDistance, ContactRule::closerSquaredDouble };
    ContactScratch scratch;
    residuePairsInContact(ref.index, nativeLig, contact, ref.nativeContacts, scratch, &ref.ligMask);
    if (ref.nativeContacts.empty()) {
        fail(nativeName + ": the native ligand has no atom closer than 5 A to the receptor\n");
    }
    // The 5 Å marks become the native interface, while the 10 Å marks below only give the
    // interface counts and choose the backbone atoms for the iRMSD.
    markResiduesInContact(ref.index, nativeLig, contact, &ref.nativeInterface.receptor, &ref.nativeInterface.ligand,
                          &ref.ligMask);
    std::vector<std::uint8_t> recNear, ligNear;
    markResiduesInContact(makeContactIndex(rec, interfaceDistance, &recOne), nativeLig, interface, &recNear, &ligNear,
                          &ref.ligMask);
    ref.interfaceRec = countMarked(recNear);
    ref.interfaceLig = countMarked(ligNear);

    // A tie counts as the ligand being superposed: 120 residues against 120 gives true, 119
    // against 120 gives false.
    ref.ligandSuperposed = lig.nbRes >= rec.nbRes;
    for (std::size_t a = 0; a < partner.size(); ++a) {
        if (partner[a] < 0 || !isBackbone(lig.atomName[a])) continue;
        ref.ligBackbone.push_back(static_cast<std::int32_t>(a));
        appendPoint(ref.ligBackboneNative, nativeLig, a);
    }
    // Goes residue by residue because recNear holds one mark per residue, while the mask and the
    // names are per atom.
    for (std::size_t r = 0; r < rec.residues.size(); ++r) {
        const Residue& res = rec.residues[r];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            if (recOne[ai] == 0 || !isBackbone(rec.atomName[ai])) continue;
            if (ref.ligandSuperposed) appendPoint(ref.recBackbone, rec, ai);
            if (recNear[r] != 0) appendPoint(ref.interfaceRec3, rec, ai);
        }
    }
    // Points are stored as three doubles per atom, so 9 values are 3 atoms. The test applies only
    // when the ligand is superposed, since recBackbone is otherwise left empty.
    if (ref.ligandSuperposed && ref.recBackbone.size() < 9) {
        fail(recIn.name + ": fewer than 3 backbone atoms (N, CA, C, O) for the ligand RMSD\n");
    }
    ref.recBackboneNative = ref.recBackbone;  // the native's receptor is the run's
    // The receptor's points must be in place before the ligand's are appended below; interfaceRec3
    // stays the receptor part alone.
    ref.interfaceNative = ref.interfaceRec3;
    for (std::size_t l = 0; l < lig.residues.size(); ++l) {
        if (ligNear[l] == 0) continue;
        const Residue& res = lig.residues[l];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            if (ref.ligMask[ai] == 0 || !isBackbone(lig.atomName[ai])) continue;
            ref.interfaceLigAtoms.push_back(a);
            appendPoint(ref.interfaceNative, nativeLig, ai);
        }
    }
    // Both sides count together: one receptor atom and two ligand atoms give 9 values and pass.
    if (ref.interfaceNative.size() < 9) {
        fail(nativeName + ": fewer than 3 backbone atoms (N, CA, C, O) in the native interface\n");
    }
    // Takes the coordinates from lig, not nativeLig, because poses are placed from the ligand as
    // read.
    gatherPoints(lig, ref.ligBackbone, ref.backboneRead);
    // Matched backbone atoms of interface residues: each is one of ligBackbone.
    std::vector<std::int32_t> place(static_cast<std::size_t>(lig.nbAtom), -1);
    // Inverts ligBackbone: with atoms {4, 7} in it, place[4] is 0, place[7] is 1 and the other
    // entries stay -1.
    for (std::size_t k = 0; k < ref.ligBackbone.size(); ++k) {
        place[static_cast<std::size_t>(ref.ligBackbone[k])] = static_cast<std::int32_t>(k);
    }
    for (const std::int32_t a : ref.interfaceLigAtoms) {
        const std::int32_t k = place[static_cast<std::size_t>(a)];
        // Both lists take only matched backbone atoms, so this fires only if their two filters
        // drift apart; a -1 let through would later serve as an index.
        if (k < 0) fail("internal error: an interface backbone atom that is no matched backbone atom\n");
        ref.interfaceInBackbone.push_back(k);
    }
    return ref;
}

}  // namespace

std::int32_t countMarked(const std::vector<std::uint8_t>& marks) {
    std::int32_t n = 0;
    for (const std::uint8_t m : marks) n += m != 0 ? 1 : 0;
    return n;
}

bool isBackbone(const TextField<5>& atomName) {
    const std::string_view name = trimBlanks(atomName.data());
    return name == "N" || name == "CA" || name == "C" || name == "O";
}

// Needs recMask and ligHeavy filled. The groups are built from near, so near comes first, and
// nearMaps is set last so that it never announces maps that failed to build. ligHeavy is used
// instead of ligMask because clashes also count atoms without a native partner.
void addNearMaps(QualityReference& ref, const Structure& rec, const Structure& lig) {
    try {
        ref.near = makeNearResidues(rec, ref.recMask, lig, ref.ligHeavy, static_cast<double>(contactDistance));
        ref.nearGroups = makeNearGroups(rec, ref.recMask, lig, ref.ligHeavy, ref.near,
                                        static_cast<double>(contactDistance), static_cast<double>(heavyClashDistance));
        ref.nearMaps = true;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

// With nearMaps false the reference is complete except for the maps, which addNearMaps can add
// later from the same structures.
QualityReference makeQualityReference(const QualityInput& rec, const QualityInput& lig, const QualityInput& native,
                                      std::int32_t allowedMismatches, bool nearMaps) {
    try {
        QualityReference ref = build(rec, lig, native, allowedMismatches);
        if (nearMaps) addNearMaps(ref, rec.pdb, lig.pdb);
        return ref;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

}  // namespace ostrel
