#pragma once
// What the quality of every pose is measured against, built once per run from
// the receptor, the ligand and the native ligand: the matched atoms, the native
// contacts and the native interface, and the backbone atoms the RMSDs use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quality/native_interface.h"
#include "contacts/near_grid.h"
#include "core/structure.h"
#include "geometry/points.h"
#include "search/contact_index.h"
#include "search/interface_pairs.h"
#include "values/quality_values.h"

namespace ostrel {

struct QualityReference {
    ContactIndex index;  // the receptor's measured atoms, for 5 Å
    AtomMask ligMask;    // ligand atoms with a native partner: the only ones measured
    AtomMask ligHeavy;   // the ligand's heavy atoms, one location each, partner or not: for clashes

    AtomMask recMask;         // the receptor atoms of the index
    ResidueBlocks recBlocks;  // the same atoms residue by residue, for a walk over the run's interface

    // A pose's contacts and clashes need only the heavy atoms that may lie
    // within 5 Å of the receptor: the exact queries see no other atom. Without
    // these maps (nearMaps false) a pose that comes without the run's
    // interface asks every heavy atom.
    NearResidues near;
    NearGroups nearGroups;  // runs of the residues of near, for a placed pose
    bool nearMaps = false;
    std::int32_t matchedAtoms = 0;
    std::int32_t ligandAtoms = 0;  // of ligHeavy
    std::vector<ChainAlignment> chains;
    std::vector<ResiduePair> nativeContacts;  // closer than 5 Å, sorted
    NativeInterface nativeInterface;
    std::int32_t interfaceRec = 0;  // residues closer than 10 Å to the partner, natively
    std::int32_t interfaceLig = 0;

    // LRMSD. With the receptor the larger molecule it stays fixed and the
    // ligand's backbone is compared as placed; otherwise (the ligand has at
    // least as many residues, as DockQ decides) the ligand is superposed onto
    // its native and the receptor's backbone measured.
    bool ligandSuperposed = false;
    std::vector<std::int32_t> ligBackbone;  // matched ligand backbone atoms
    std::vector<double> ligBackboneNative;  // their native places, x y z
    std::vector<double> recBackbone;        // the receptor's backbone, when the ligand is superposed
    std::vector<double> recBackboneNative;  // its native places

    // iRMSD over the native interface's backbone: the receptor's part first
    // (the same in every pose), then the ligand's.
    std::vector<double> interfaceRec3;  // receptor part as the run has it, x y z
    std::vector<std::int32_t> interfaceLigAtoms;
    std::vector<double> interfaceNative;  // receptor part, then the ligand's native places

    // The backbone atoms as read, side by side: what a pose places as copies;
    // the interface's ligand atoms are among them.
    PointColumns backboneRead;
    std::vector<std::int32_t> interfaceInBackbone;  // per interfaceLigAtoms entry: its place in ligBackbone

    // With a bound complex as the native: 1 per receptor residue that the native
    // holds, the only ones a pose's contacts count; empty with a native ligand alone.
    std::vector<std::uint8_t> recCounted;
    std::optional<NativeComplexHead> complex;  // on the first mapping's reference
};

// A structure, the atoms that are measured of it (one location per atom,
// hydrogens left out: heavyAtomsOneLocation) and its file, for messages.
struct QualityInput {
    const Structure& pdb;
    const AtomMask& atoms;
    std::string name;
};

// native: the native ligand, matched to the ligand as matchNative does.
// Fails (status 1, naming the file) as matchNative does, when fewer than 3
// backbone atoms match, when the native ligand touches no receptor residue, or
// when the native interface or the receptor has fewer than 3 backbone atoms to
// superpose.
// nearMaps: make the maps of near and nearGroups (addNearMaps), for runs whose
// poses may come without their interface.
QualityReference makeQualityReference(const QualityInput& rec, const QualityInput& lig, const QualityInput& native,
                                      std::int32_t allowedMismatches = 0, bool nearMaps = true);

// The maps of near and nearGroups, for a reference made without them.
void addNearMaps(QualityReference& ref, const Structure& rec, const Structure& lig);

// The native as users have it: a bound complex (any frame; its chains assigned
// by sequence, see assignNativeChains) gives one reference per mapping of
// equivalent chains, measured on the complex itself as DockQ measures; a native
// without the receptor's chains gives makeQualityReference's one reference, as
// a native ligand in the receptor's frame. Fails (status 1, naming the file) as
// those do, and when fewer than 3 CA atoms place the native.
std::vector<QualityReference> makeQualityReferences(const QualityInput& rec, const QualityInput& lig,
                                                    const QualityInput& native, std::int32_t allowedMismatches = 0,
                                                    bool nearMaps = true);

// Å: residue contacts and interface residues, as CAPRI and DockQ count them.
inline constexpr float contactDistance = 5.0f;
inline constexpr float heavyClashDistance = 2.0f;  // heavy atoms closer than this clash
inline constexpr float interfaceDistance = 10.0f;

// Residues marked (non-zero) in marks.
std::int32_t countMarked(const std::vector<std::uint8_t>& marks);

// N, CA, C or O, whatever the blanks around the name.
bool isBackbone(const TextField<5>& atomName);

}  // namespace ostrel
