#pragma once
// The rows of an mmCIF _atom_site category onto the records, as a PDB file's
// ATOM lines give them. The text is cut into values by gemmi's CIF grammar
// (mmcif_io.cpp); this maps them, without gemmi.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/structure.h"

namespace ostrel {

// Which column of the category holds what; -1 where it has none.
struct AtomSiteColumns {
    int group, id, element, labelAtom, authAtom, altId, labelComp, authComp, labelAsym, authAsym, labelSeq, authSeq,
        insCode, x, y, z, occupancy, bFactor;
};

class AtomSiteMapper {
public:
    // tags: the category's tags whole ("_atom_site.Cartn_x"), in column order;
    // text: the file's text, which the values point into (for line numbers).
    // A column the mapping cannot do without is an error naming the file.
    AtomSiteMapper(std::vector<std::string_view> tags, std::string_view text, const std::string& name);

    // One row, its values as the text holds them (quotes included), one per tag.
    void addRow(const std::vector<std::string_view>& values);

    // The structure, its reference points computed; a file without ATOM rows is an error.
    Structure finish();

private:
    struct Row;
    void storeRow(const Row& row);

    std::vector<std::string_view> tags_;
    std::string_view text_;
    const std::string& name_;
    AtomSiteColumns c_;
    std::size_t rows_ = 0;
    Structure pdb_;
};

// True for a tag of the category, in any case: "_atom_site.id", "_ATOM_SITE.ID".
bool isAtomSiteTag(std::string_view tag);

}  // namespace ostrel
