#include "propensity/patch_view.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

using Vec = std::array<double, 3>;
using Frame = std::array<Vec, 3>;  // rows: x, y, z

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec scaled(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
Vec unit(const Vec& a) { return scaled(a, 1 / std::sqrt(dot(a, a))); }

Vec atomAt(const Structure& pdb, std::size_t a) {
    return {static_cast<double>(pdb.x[a]), static_cast<double>(pdb.y[a]), static_cast<double>(pdb.z[a])};
}

// A structure seen from outside its patch.
struct PatchFrame {
    Vec centre;         // of all atoms
    Frame axes;         // z from the centre out through the patch, x along the patch's longest extent
    double radius = 0;  // the farthest atom from the centre
};

template <typename F>
void forPatchAtoms(const Structure& pdb, const std::vector<std::uint8_t>& patch, F&& f) {
    for (std::size_t r = 0; r < patch.size(); ++r) {
        if (patch[r] == 0) continue;
        const Residue& res = pdb.residues[r];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a)
            f(atomAt(pdb, static_cast<std::size_t>(a)));
    }
}

std::optional<PatchFrame> patchFrame(const Structure& pdb, const std::vector<std::uint8_t>& patch) {
    if (patch.size() != pdb.residues.size() || pdb.x.empty()) return std::nullopt;
    Vec all{}, inPatch{};
    std::size_t nPatch = 0;
    for (std::size_t a = 0; a < pdb.x.size(); ++a) all = add(all, atomAt(pdb, a));
    forPatchAtoms(pdb, patch, [&](const Vec& p) { inPatch = add(inPatch, p), ++nPatch; });
    if (nPatch == 0) return std::nullopt;
    PatchFrame f;
    f.centre = scaled(all, 1 / static_cast<double>(pdb.x.size()));
    const Vec patchCentre = scaled(inPatch, 1 / static_cast<double>(nPatch));
    const Vec out = sub(patchCentre, f.centre);
    if (!(std::sqrt(dot(out, out)) > 1e-3)) return std::nullopt;
    const Vec z = unit(out);

    // Any frame across the view, then turned so that x follows the patch's
    // longest extent: the larger eigenvector of its 2 x 2 spread.
    const Vec up = std::fabs(z[1]) < 0.9 ? Vec{0, 1, 0} : Vec{1, 0, 0};
    const Vec u = unit(cross(up, z));
    const Vec v = cross(z, u);
    double suu = 0, svv = 0, suv = 0;
    forPatchAtoms(pdb, patch, [&](const Vec& p) {
        const Vec d = sub(p, patchCentre);
        const double pu = dot(d, u), pv = dot(d, v);
        suu += pu * pu, svv += pv * pv, suv += pu * pv;
    });
    const double angle = 0.5 * std::atan2(2 * suv, suu - svv);
    const Vec x = unit(add(scaled(u, std::cos(angle)), scaled(v, std::sin(angle))));
    f.axes = {x, cross(z, x), z};
    for (std::size_t a = 0; a < pdb.x.size(); ++a) {
        const Vec d = sub(atomAt(pdb, a), f.centre);
        f.radius = std::max(f.radius, std::sqrt(dot(d, d)));
    }
    return f;
}

}  // namespace

OpenBook openBook(const Structure& rec, const std::vector<std::uint8_t>& recPatch, const Structure& lig,
                  const std::vector<std::uint8_t>& ligPatch) {
    OpenBook book;
    const std::optional<PatchFrame> r = patchFrame(rec, recPatch);
    if (!r) return book;
    const Frame& camera = r->axes;
    if (const std::optional<PatchFrame> l = patchFrame(lig, ligPatch)) {
        // The farthest atoms are far apart only in a few directions: a little
        // overlap of the two spheres still leaves the molecules apart.
        const double apart = 0.9 * (r->radius + l->radius);
        const Vec place = add(r->centre, scaled(camera[0], apart));
        ViewerMove move;
        // The ligand's patch frame onto the camera's: rotation = camera^T * ligand frame.
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
                double sum = 0;
                for (std::size_t k = 0; k < 3; ++k) sum += camera[k][i] * l->axes[k][j];
                move.rotation[i][j] = sum;
            }
        }
        Vec turned{};
        for (std::size_t i = 0; i < 3; ++i) turned[i] = dot(move.rotation[i], l->centre);
        move.translation = sub(place, turned);
        book.ligandMove = move;
    }

    // The view frames what is shown: the receptor, and the ligand where it is moved.
    std::vector<Vec> shown;
    shown.reserve(rec.x.size() + (book.ligandMove ? lig.x.size() : 0));
    for (std::size_t a = 0; a < rec.x.size(); ++a) shown.push_back(atomAt(rec, a));
    if (book.ligandMove) {
        const ViewerMove& m = *book.ligandMove;
        for (std::size_t a = 0; a < lig.x.size(); ++a) {
            const Vec p = atomAt(lig, a);
            shown.push_back(add({dot(m.rotation[0], p), dot(m.rotation[1], p), dot(m.rotation[2], p)}, m.translation));
        }
    }
    double low[2] = {0, 0}, high[2] = {0, 0};
    for (std::size_t k = 0; k < 2; ++k) {
        low[k] = high[k] = dot(sub(shown.front(), r->centre), camera[k]);
        for (const Vec& p : shown) {
            const double t = dot(sub(p, r->centre), camera[k]);
            low[k] = std::min(low[k], t);
            high[k] = std::max(high[k], t);
        }
    }
    ViewerCamera view;
    view.axes = camera;
    view.centre =
        add(r->centre, add(scaled(camera[0], (low[0] + high[0]) / 2), scaled(camera[1], (low[1] + high[1]) / 2)));
    view.radius = std::max((high[1] - low[1]) / 2, (high[0] - low[0]) / 2 * 3 / 4);
    for (const Vec& p : shown) {
        const Vec d = sub(p, view.centre);
        view.depth = std::max(view.depth, std::sqrt(dot(d, d)));
    }
    book.camera = view;
    return book;
}

}  // namespace ostrel
