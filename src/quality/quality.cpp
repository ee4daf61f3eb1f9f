/*
 * Measures a docked pose against the native complex: shared residue contacts, clashes, LRMSD,
 * iRMSD, and the DockQ and CAPRI class that follow from them. measurePose finds the contacts
 * first, because the closed-form RMSD path needs fnat to tell whether its bounds settle DockQ and
 * the class; where that path cannot be used, the backbone is placed and superposed atom by atom.
 * measureBestMapping repeats this for several references and keeps the best DockQ. All
 * intermediate data live in a QualityWork that is overwritten pose after pose, so one work must
 * not serve two poses at once.
 */
#include "quality/quality.h"

#include <algorithm>
#include <cmath>

#include "quality/superpose.h"

namespace ostrel {

CapriClass capriClass(double fnat, double lrmsd, double irmsd) {
    if (fnat >= 0.5 && (lrmsd <= 1.0 || irmsd <= 1.0)) return CapriClass::high;
    if (fnat >= 0.3 && (lrmsd <= 5.0 || irmsd <= 2.0)) return CapriClass::medium;
    if (fnat >= 0.1 && (lrmsd <= 10.0 || irmsd <= 4.0)) return CapriClass::acceptable;
    return CapriClass::incorrect;
}

// The mean of three terms between 0 and 1. An RMSD equal to its scale (1.5 for iRMSD, 8.5 for
// LRMSD) gives a term of one half, so fnat 0.5 with exactly those RMSDs yields 0.5.
double dockQ(double fnat, double lrmsd, double irmsd) {
    const double i = irmsd / 1.5;
    const double l = lrmsd / 8.5;
    return (fnat + 1 / (1 + i * i) + 1 / (1 + l * l)) / 3;
}

QualityWork makeQualityWork(const QualityReference& ref, bool reachCubes) {
    QualityWork work;
    // Sized here because copyPoints later writes through a bare pointer and does not grow the
    // vector.
    work.ligBackbone.resize(ref.ligBackboneNative.size());
    // The receptor part never moves: the run's receptor, placed once.
    work.interface = ref.interfaceNative;
    // Overwrites the front of the native copy with the receptor's points. The ligand part behind
    // them is rewritten for each pose before it is read.
    std::copy(ref.interfaceRec3.begin(), ref.interfaceRec3.end(), work.interface.begin());
    work.rigid = makeRigidRmsdSums(ref);
    if (reachCubes) work.cubes = makeReachCubes(ref.index, contactDistance, heavyClashDistance);
    // interfaceInBackbone gives positions within the ligand backbone. Picking those points out now
    // lets irmsdByAtoms place the interface's atoms without the rest of the backbone.
    for (const std::int32_t at : ref.interfaceInBackbone) {
        const std::size_t i = static_cast<std::size_t>(at);
        work.interfaceRead.x.push_back(ref.backboneRead.x[i]);
        work.interfaceRead.y.push_back(ref.backboneRead.y[i]);
        work.interfaceRead.z.push_back(ref.backboneRead.z[i]);
    }
    return work;
}

// Works are made in the order of refs, so works[k] fits refs[k]; measureBestMapping indexes both
// alike.
std::vector<QualityWork> makeQualityWorks(const std::vector<QualityReference>& refs, bool reachCubes) {
    std::vector<QualityWork> works;
    for (const QualityReference& ref : refs) works.push_back(makeQualityWork(ref, reachCubes));
    return works;
}

namespace {

// Counts the pairs in both lists with a single walk, stepping past the smaller head each time.
// Both lists must be sorted ascending, or common pairs are missed.
std::size_t commonPairs(const std::vector<ResiduePair>& a, const std::vector<ResiduePair>& b) {
    std::size_t n = 0;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++n, ++i, ++j;
        }
    }
    return n;
}

// Turns the three columns into x y z triples. The target must have room for three doubles per
// point.
void copyPoints(const PointColumns& points, double* to) {
    for (std::size_t k = 0; k < points.x.size(); ++k) {
        *to++ = static_cast<double>(points.x[k]);
        *to++ = static_cast<double>(points.y[k]);
        *to++ = static_cast<double>(points.z[k]);
    }
}

// The placed backbone (work.backbone) into the double columns: the ligand's, and
// the interface's ligand part.
void takePlacedBackbone(const QualityReference& ref, QualityWork& work) {
    // work.backbone must already hold this pose. The same placed points serve twice: the whole
    // backbone for the LRMSD, and the interface's share behind the receptor part for the iRMSD.
    copyPoints(work.backbone, work.ligBackbone.data());
    double* to = work.interface.data() + ref.interfaceRec3.size();
    for (const std::int32_t at : ref.interfaceInBackbone) {
        const std::size_t i = static_cast<std::size_t>(at);
        *to++ = static_cast<double>(work.backbone.x[i]);
        *to++ = static_cast<double>(work.backbone.y[i]);
        *to++ = static_cast<double>(work.backbone.z[i]);
    }
}

// The LRMSD atom by atom, the backbone placed as copies.
double lrmsdByAtoms(const QualityReference& ref, QualityWork& work, const PosePlacement& placement) {
    placement.placeCopies(ref.backboneRead, work.backbone);
    copyPoints(work.backbone, work.ligBackbone.data());
    // With the ligand superposed, the fit is made on the ligand and the distance measured on the
    // receptor's backbone; otherwise the ligand's deviation is taken as it stands, without any
    // fit.
    if (ref.ligandSuperposed) {
        const Superposition ligOnNative = superpose(work.ligBackbone, ref.ligBackboneNative);
        return rmsdAfter(ligOnNative, ref.recBackbone, ref.recBackboneNative);
    }
    return rmsd(work.ligBackbone, ref.ligBackboneNative);
}

// The iRMSD atom by atom, the interface's ligand part placed as copies.
double irmsdByAtoms(const QualityReference& ref, QualityWork& work, const PosePlacement& placement) {
    // Leaves work.backbone alone and fills just the ligand part of work.interface, so it can run
    // before or after lrmsdByAtoms.
    placement.placeCopies(work.interfaceRead, work.interfacePlaced);
    copyPoints(work.interfacePlaced, work.interface.data() + ref.interfaceRec3.size());
    const Superposition onNative = superpose(work.interface, ref.interfaceNative);
    return rmsdAfter(onNative, work.interface, ref.interfaceNative);
}

// The LRMSD and iRMSD from the placement's map where every figure printed of
// them is the same all over their bounds; each measure whose bounds leave a
// figure in doubt, atom by atom.
bool measureClosedForm(const QualityReference& ref, QualityWork& work, const PosePlacement& placement, PoseQuality& q) {
    // Without a map nothing in q has been changed, and measurePose goes on to the atoms.
    const std::optional<PoseMap> map = poseMapOf(placement);
    if (!map) return false;
    const RigidRmsds r = rigidRmsds(work.rigid, *map);
    BoundedRmsd l = r.lrmsd, i = r.irmsd;
    bool lExact = false, iExact = false;
    // A value from the atoms becomes an interval of no width, so the tests below handle both kinds
    // alike.
    const auto exactly = [](double v) { return BoundedRmsd{v, v, v}; };
    // The LRMSD with the ligand superposed has no closed form here: its value
    // turns with the superposition, whose bound would need the covariance's gaps.
    if (ref.ligandSuperposed || !printsAlike(l.low, l.high, 1e3)) {
        l = exactly(lrmsdByAtoms(ref, work, placement)), lExact = true;
    }
    // The factor 1e3 stands for three decimals: bounds of 2.3401 and 2.3403 print the same, while
    // 2.3398 and 2.3412 do not and send the measure to the atoms.
    if (!printsAlike(i.low, i.high, 1e3)) i = exactly(irmsdByAtoms(ref, work, placement)), iExact = true;
    // DockQ and the class only worsen as either RMSD grows.
    const bool settled = capriClass(q.fnat, l.low, i.low) == capriClass(q.fnat, l.high, i.high) &&
                         printsAlike(dockQ(q.fnat, l.high, i.high), dockQ(q.fnat, l.low, i.low), 1e4);
    // RMSDs that print alike can still straddle a class limit. With fnat 0.3 and an iRMSD above 2,
    // LRMSD bounds of 4.9998 and 5.0001 both print 5.000 but give medium and acceptable. What has
    // not yet been taken from the atoms is then measured there.
    if (!settled) {
        if (!lExact) l = exactly(lrmsdByAtoms(ref, work, placement)), lExact = true;
        if (!iExact) i = exactly(irmsdByAtoms(ref, work, placement)), iExact = true;
    }
    q.lrmsd = l.value;
    q.irmsd = i.value;
    q.dockq = dockQ(q.fnat, q.lrmsd, q.irmsd);
    q.capri = capriClass(q.fnat, q.lrmsd, q.irmsd);
    // One RMSD left in closed form is enough to make the result inexact, since DockQ depends on
    // both.
    q.exact = lExact && iExact;
    q.irmsdLow = i.low, q.irmsdHigh = i.high;
    // The bounds cross over: DockQ falls as the RMSDs grow, so its lower bound comes from their
    // upper ones.
    q.dockqLow = dockQ(q.fnat, l.high, i.high), q.dockqHigh = dockQ(q.fnat, l.low, i.low);
    return true;
}

}  // namespace

namespace {

// The heavy atoms that may touch the receptor, found by the maps (every one
// without them), asked of the index.
void contactsByMaps(const QualityReference& ref, const Structure& placed, QualityWork& work, PosePlacement* placement) {
    work.asked.clear();
    if (!ref.nearMaps) {
        // The loop and the search below read placed directly, so the whole ligand has to be placed
        // first.
        if (placement != nullptr) placement->all();
        for (std::int32_t l = 0; l < static_cast<std::int32_t>(placed.residues.size()); ++l) {
            const Residue& res = placed.residues[static_cast<std::size_t>(l)];
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                // Without maps there is nothing to rule an atom out: each heavy atom is asked for
                // clashes, and for contacts too if the mask measures it.
                if (ref.ligHeavy[ai] != 0) work.asked.push_back({a, l, ref.ligMask[ai] != 0, true});
            }
        }
    } else {
        if (placement != nullptr) {
            nearLigandAtoms(ref.near, ref.nearGroups, ref.ligHeavy, work.askedHeavy, *placement, work.centres,
                            work.representatives);
        } else {
            nearLigandAtoms(ref.near, placed, ref.ligHeavy, work.askedHeavy, placement, &work.representatives);
        }
        // Contacts count the measured atoms; clashes every one that may lie that close.
        for (const LigandAtom& atom : work.askedHeavy) {
            const std::size_t a = static_cast<std::size_t>(atom.atom);
            const bool measured = ref.ligMask[a] != 0;
            const bool close =
                placement == nullptr || mayBeNear(ref.nearGroups.closeGrid, placed.x[a], placed.y[a], placed.z[a]);
            // An atom that is neither measured nor close could add nothing to either list and is
            // dropped before the search.
            if (measured || close) work.asked.push_back({atom.atom, atom.residue, measured, close});
        }
    }
    residuePairsOfAtomsTwice(ref.index, placed, {contactDistance, ContactRule::closerSquaredDouble},
                             {heavyClashDistance, ContactRule::closerSquaredDouble}, work.asked, work.pairs,
                             work.clashPairs, work.scratch, work.clashScratch);
}

}  // namespace

PoseQuality measurePose(const QualityReference& ref, const Structure& placed, QualityWork& work,
                        PosePlacement* placement, RmsdPath path, const SearchedPose* searched) {
    // The shorter search about the known interface needs usable spheres on both the receptor's and
    // the ligand's side; otherwise the contacts are found from the ligand's atoms.
    if (searched != nullptr && searched->ligSpheres != nullptr && ref.index.spheres.usable &&
        spheresUsable(placed, *searched->ligSpheres)) {
        residuePairsOfReceptorListTwice(ref.index, work.cubes ? &*work.cubes : nullptr, ref.recBlocks,
                                        ref.index.spheres, searched->recInterface, placed, *searched->ligSpheres,
                                        ref.ligMask, ref.ligHeavy, contactDistance, heavyClashDistance, work.pairs,
                                        work.clashPairs, work.searchedScratch, placement, searched->ligNear);
    } else {
        contactsByMaps(ref, placed, work, placement);
    }
    // An empty recCounted means that all receptor residues count. The filter has to come before
    // the counting, since fnonnat, F1 and modelContacts use the size of the filtered list; clashes
    // are not filtered.
    if (!ref.recCounted.empty()) {
        std::erase_if(work.pairs,
                      [&](const ResiduePair& p) { return ref.recCounted[static_cast<std::size_t>(p.rec)] == 0; });
    }
    const std::size_t kept = commonPairs(ref.nativeContacts, work.pairs);
    const double native = static_cast<double>(ref.nativeContacts.size());
    const double pose = static_cast<double>(work.pairs.size());
    const double common = static_cast<double>(kept);
    PoseQuality q;
    // With 40 native contacts, 50 in the pose and 30 in common, fnat is 30/40 = 0.75, fnonnat
    // 20/50 = 0.4 and F1 60/90 = 0.667. A pose without contacts gets fnonnat 0 instead of a
    // division by zero.
    q.fnat = common / native;
    q.fnonnat = pose > 0 ? (pose - common) / pose : 0.0;
    q.f1 = 2 * common / (native + pose);
    q.clashes = static_cast<std::int32_t>(work.clashPairs.size());
    q.natCorrect = static_cast<std::int32_t>(kept);
    q.modelContacts = static_cast<std::int32_t>(work.pairs.size());
    // q.fnat must be set by now, because measureClosedForm computes DockQ and the class from it.
    if (path == RmsdPath::closedForm && placement != nullptr && measureClosedForm(ref, work, *placement, q)) {
        return q;
    }

    // The backbone as placed: copies made for it, or read off a ligand whose every atom is placed.
    if (placement != nullptr) {
        placement->placeCopies(ref.backboneRead, work.backbone);
    } else {
        gatherPoints(placed, ref.ligBackbone, work.backbone);
    }
    takePlacedBackbone(ref, work);
    const Superposition onNative = superpose(work.interface, ref.interfaceNative);
    if (ref.ligandSuperposed) {
        const Superposition ligOnNative = superpose(work.ligBackbone, ref.ligBackboneNative);
        q.lrmsd = rmsdAfter(ligOnNative, ref.recBackbone, ref.recBackboneNative);
        q.irmsd = rmsdAfter(onNative, work.interface, ref.interfaceNative);
    } else {
        // Gives the ligand's RMSD as placed and the interface's RMSD after the superposition from
        // one call.
        const RmsdPair both =
            rmsdAndRmsdAfter(work.ligBackbone, ref.ligBackboneNative, onNative, work.interface, ref.interfaceNative);
        q.lrmsd = both.asPlaced;
        q.irmsd = both.after;
    }

    q.dockq = dockQ(q.fnat, q.lrmsd, q.irmsd);
    q.capri = capriClass(q.fnat, q.lrmsd, q.irmsd);
    // Bounds equal to the value let measureBestMapping compare this result with bounded ones by
    // the same test.
    q.irmsdLow = q.irmsdHigh = q.irmsd;
    q.dockqLow = q.dockqHigh = q.dockq;
    return q;
}

RmsdPair rmsdsOfPlacement(const QualityReference& ref, QualityWork& work, const PosePlacement& placement) {
    const double irmsd = irmsdByAtoms(ref, work, placement);
    // The pair lists the LRMSD first, although the iRMSD was computed before it.
    return {lrmsdByAtoms(ref, work, placement), irmsd};
}

PoseQuality measureBestMapping(const std::vector<QualityReference>& refs, const Structure& placed,
                               std::vector<QualityWork>& works, PosePlacement* placement, RmsdPath path,
                               const SearchedPose* searched) {
    std::size_t best = 0;
    bool bounded = false;
    for (std::size_t k = 0; k < refs.size(); ++k) {
        works[k].last = measurePose(refs[k], placed, works[k], placement, path, searched);
        bounded = bounded || !works[k].last.exact;
        // The strict comparison leaves a tie with the earlier mapping. At k = 0 best is 0 as well,
        // so no measure of an earlier pose is ever compared.
        if (works[k].last.dockq > works[best].last.dockq) best = k;
    }
    // The best by the bounds too: above every earlier mapping, not below a later one.
    for (std::size_t k = 0; bounded && k < refs.size(); ++k) {
        // An earlier mapping would win a tie and must lie strictly below; a later one may be
        // equal. If mapping 1 leads with a lower bound of 0.500 and mapping 0 reaches up to 0.501,
        // the order is open.
        const double low = works[best].last.dockqLow, high = works[k].last.dockqHigh;
        if (k != best && (k < best ? !(low > high) : !(low >= high))) {
            // This goes one level deep: values from the atoms have bounds of no width, and the
            // choice of best already meets the test for those.
            return measureBestMapping(refs, placed, works, placement, RmsdPath::atoms, searched);
        }
    }
    PoseQuality q = works[best].last;
    q.mapping = static_cast<std::int32_t>(best);
    return q;
}

}  // namespace ostrel
