#pragma once
// One conformation's placed ligand, made as it is asked for: the search, an
// analysis or a writer asks for the atoms it is about to read, and only those
// are placed, each with the very arithmetic of the whole placement (placeLigand
// for a docking-file pose, placeRigid for a rigid motion), so every placed
// coordinate has the bits the whole placement gives it. An atom nobody asked for
// in this conformation still holds what an earlier one left: never read it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/structure.h"
#include "geometry/points.h"
#include "geometry/rigid_motion.h"
#include "geometry/rotation.h"

namespace ostrel {

class PosePlacement {
public:
    // The ligand as read must outlive the placement. With poisonUnplaced every
    // atom reads NaN at the start of each conformation until it is placed: a
    // check, for tests and sanitizer builds, that nobody reads what nobody asked for.
    explicit PosePlacement(const Structure& ligand, bool poisonUnplaced = false);
    PosePlacement(const PosePlacement&) = delete;
    PosePlacement& operator=(const PosePlacement&) = delete;

    // A new conformation: the centre is placed (placeLigand's placement centre,
    // or the moved centre of the ligand), no atom yet.
    void start(const PoseTurns& turns);
    void start(const RigidMotion& motion);

    // The atoms of residue r, or of the whole ligand.
    void residue(std::int32_t r) {
        if (residueStamp_[static_cast<std::size_t>(r)] != pose_) placeResidue(r);
    }
    void all();
    // Whether residue r's atoms are placed in this conformation.
    bool residuePlaced(std::int32_t r) const { return all_ || residueStamp_[static_cast<std::size_t>(r)] == pose_; }
    const Structure& ligand() const { return ligand_; }  // as read

    // Copies of atoms as read (read), placed side by side into placed (resized
    // to match): for what needs one atom of every residue at once, such as the
    // centres the search's spheres move with. Each copy gets its atom's bits;
    // the atoms themselves are not placed by it.
    void placeCopies(const PointColumns& read, PointColumns& placed) const;
    // This conformation's placement as one linear map about the placed centre.
    PlacedFrame frame() const;
    bool allPlaced() const { return all_; }
    // The conformation's arithmetic: its turns, or its rigid motion (null for the other kind).
    const PoseTurns* turns() const { return kind_ == Kind::turns ? &turns_ : nullptr; }
    const RigidMotion* motion() const { return kind_ == Kind::rigid ? &motion_ : nullptr; }

    // The placed copy: residues, atom names and serials as read, the centre, and
    // the atoms asked for. The search writes its interface marks into the residues.
    const Structure& placed() const { return placed_; }
    Structure& placed() { return placed_; }

private:
    void placeResidue(std::int32_t r);
    void placeRange(std::size_t first, std::size_t end);

    const Structure& ligand_;
    Structure placed_;
    bool poison_;
    enum class Kind { none, turns, rigid } kind_ = Kind::none;
    PoseTurns turns_{};
    RigidMotion motion_;
    std::uint32_t pose_ = 1;                   // this conformation's stamp; 1 before the first
    std::vector<std::uint32_t> residueStamp_;  // per residue: the stamp of the conformation it was placed for
    bool all_ = false;
};

}  // namespace ostrel
