#pragma once
// The view the viewer scripts open on: both molecules side by side, each
// turned so that its predicted interface faces the viewer (an open book).
#include <cstdint>
#include <optional>
#include <vector>

#include "core/structure.h"
#include "values/viewer_values.h"

namespace ostrel {

struct OpenBook {
    std::optional<ViewerCamera> camera;
    std::optional<ViewerMove> ligandMove;
};

// The camera looks at the receptor from outside, from beyond the centre of
// its marked residues' atoms towards the centre of all its atoms, the patch's
// longest extent across the screen. The ligand, when it has marked residues,
// is turned the same way about its own patch and moved to the receptor's
// right. Nothing when the receptor has no marked residue or its patch's
// centre is its centre; no move when the ligand has none.
OpenBook openBook(const Structure& rec, const std::vector<std::uint8_t>& recPatch, const Structure& lig,
                  const std::vector<std::uint8_t>& ligPatch);

}  // namespace ostrel
