/*
 * Places a ligand's atoms on demand, one conformation after another, in a single reused copy. Each
 * start takes a new stamp, stores the turns or the motion and places the centre; later requests
 * compute atoms with whichever was stored. A residue counts as placed when its stamp equals the
 * current one, so starting over needs no pass over the residues. A request for atoms before the
 * first start ends in an error.
 */
#include "geometry/pose_placement.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

#include "core/allocate.h"
#include "core/error.h"
#include "geometry/rigid_placement.h"

namespace ostrel {

PosePlacement::PosePlacement(const Structure& ligand, bool poisonUnplaced)
    : ligand_(ligand), placed_(allocate_placedCopy(ligand)), poison_(poisonUnplaced) {
    try {
        // What never changes from one conformation to the next is copied once.
        placed_.residues = ligand.residues;
        placed_.atomName = ligand.atomName;
        placed_.idAtom = ligand.idAtom;
        const std::size_t atoms = ligand.x.size();
        // The coordinates get their full size here because later placements write into them by
        // index.
        placed_.x.assign(atoms, 0.0f);
        placed_.y.assign(atoms, 0.0f);
        placed_.z.assign(atoms, 0.0f);
        residueStamp_.assign(ligand.residues.size(), 0);
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

namespace {

// The next stamp; after the last one every stamp is cleared so none is taken
// for another's. 0 is no conformation's, 1 that of none started yet.
std::uint32_t nextStamp(std::uint32_t pose, std::vector<std::uint32_t>& residues) {
    // At 4294967295 the count restarts at 2. Without the clearing, a residue last stamped 2 in the
    // earlier round would pass for placed and keep stale coordinates.
    if (pose == std::numeric_limits<std::uint32_t>::max()) {
        std::fill(residues.begin(), residues.end(), 0);
        return 2;
    }
    return pose + 1;
}

}  // namespace

void PosePlacement::start(const PoseTurns& turns) {
    pose_ = nextStamp(pose_, residueStamp_);
    all_ = false;
    kind_ = Kind::turns;
    turns_ = turns;
    placeTurnedCentre(turns_, ligand_, placed_);
    // The fill touches atom coordinates only, so the centre placed just above survives it.
    if (poison_) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::fill(placed_.x.begin(), placed_.x.end(), nan);
        std::fill(placed_.y.begin(), placed_.y.end(), nan);
        std::fill(placed_.z.begin(), placed_.z.end(), nan);
    }
}

void PosePlacement::start(const RigidMotion& motion) {
    pose_ = nextStamp(pose_, residueStamp_);
    // Must be reset with the stamp: left true, it would make all() return at once and
    // residuePlaced() accept every residue of the new conformation.
    all_ = false;
    kind_ = Kind::rigid;
    motion_ = motion;
    placeRigidCentre(ligand_, motion_, placed_);
    if (poison_) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::fill(placed_.x.begin(), placed_.x.end(), nan);
        std::fill(placed_.y.begin(), placed_.y.end(), nan);
        std::fill(placed_.z.begin(), placed_.z.end(), nan);
    }
}

void PosePlacement::placeRange(std::size_t first, std::size_t end) {
    if (kind_ == Kind::turns) {
        placeTurnedAtoms(turns_, ligand_, first, end, placed_);
    } else if (kind_ == Kind::rigid) {
        placeAtoms(ligand_, motion_, first, end, placed_);
    } else {
        // Reached before the first start: the stamps are then 0 and pose_ is 1, so even a single
        // residue's request gets here.
        fail("internal error: atoms asked for before a conformation was started\n");
    }
}

void PosePlacement::placeResidue(std::int32_t r) {
    const auto& res = ligand_.residues[static_cast<std::size_t>(r)];
    residueStamp_[static_cast<std::size_t>(r)] = pose_;
    if (all_) return;
    placeRange(static_cast<std::size_t>(res.firstAtom), static_cast<std::size_t>(res.firstAtom + res.nbAtom));
}

void PosePlacement::placeCopies(const PointColumns& read, PointColumns& placed) const {
    const std::size_t n = read.x.size();
    // The copies leave the stamps alone, so a residue whose atom was copied still has to be asked
    // for before its own atoms are read.
    placed.x.resize(n), placed.y.resize(n), placed.z.resize(n);
    if (kind_ == Kind::turns) {
        placeTurnedPoints(turns_, read.x.data(), read.y.data(), read.z.data(), n, placed.x.data(), placed.y.data(),
                          placed.z.data());
    } else if (kind_ == Kind::rigid) {
        placePoints(motion_, read.x.data(), read.y.data(), read.z.data(), n, placed.x.data(), placed.y.data(),
                    placed.z.data());
    } else {
        fail("internal error: atoms asked for before a conformation was started\n");
    }
}

PlacedFrame PosePlacement::frame() const {
    PlacedFrame f;
    f.origin[0] = ligand_.centerX, f.origin[1] = ligand_.centerY, f.origin[2] = ligand_.centerZ;
    f.centre[0] = placed_.centerX, f.centre[1] = placed_.centerY, f.centre[2] = placed_.centerZ;
    if (kind_ == Kind::turns) {
        // The three turns of placeTurnedPoints as real matrices, multiplied out.
        const PoseTurns& t = turns_;
        // The turns carry their own centre, which replaces the ligand's as the point subtracted
        // first.
        f.origin[0] = t.cx, f.origin[1] = t.cy, f.origin[2] = t.cz;
        auto w = [](float v) { return static_cast<double>(v); };
        const double a[9] = {w(t.c_a), -w(t.s_a), 0, w(t.s_a), w(t.c_a), 0, 0, 0, 1};
        // b01 fills two places and b12 enters negated; the terms are only right in this layout.
        const double b[9] = {t.b00, t.b01, w(t.b02), t.b01, t.b11, -w(t.b12), w(t.b20), w(t.b21), w(t.b22)};
        const double g[9] = {t.g00, t.g01, t.g02, t.g10, t.g11, t.g12, t.g20, t.g21, t.g22};
        double ba[9];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // b times a, so a acts on the point first and g, multiplied on below, last. The
                // products stay in double and are rounded once, when stored in f.m.
                ba[3 * i + j] = (b[3 * i] * a[j] + b[3 * i + 1] * a[3 + j]) + b[3 * i + 2] * a[6 + j];
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                f.m[3 * i + j] =
                    static_cast<float>((g[3 * i] * ba[j] + g[3 * i + 1] * ba[3 + j]) + g[3 * i + 2] * ba[6 + j]);
            }
        }
    } else if (kind_ == Kind::rigid) {
        // The translation is not lost: the placed centre already holds it. Along one axis without
        // rotation, with centre 1 and shift 3, the placed centre is 4, and a point at 2 goes to 4
        // + (2 - 1) = 5, which is 2 + 3.
        for (std::size_t k = 0; k < 9; ++k) f.m[k] = static_cast<float>(motion_.r[k]);
    } else {
        fail("internal error: atoms asked for before a conformation was started\n");
    }
    return f;
}

void PosePlacement::all() {
    if (all_) return;
    // Residues placed earlier are computed again, from the same input by the same arithmetic, so
    // their values do not change.
    placeRange(0, ligand_.x.size());
    all_ = true;
    // With every stamp current, residue() returns on its own comparison and needs no look at all_.
    std::fill(residueStamp_.begin(), residueStamp_.end(), pose_);
}

}  // namespace ostrel
