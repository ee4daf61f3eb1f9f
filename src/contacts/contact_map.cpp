/*
 * Keeps running counts of residue-pair contacts, then turns the totals into a sorted map that is
 * written as a table and a picture. Pose counts and partial counts are combined only by sums, a
 * minimum and a maximum, so the order in which they arrive does not change the totals.
 * contactMapOf fixes the order and the fractions once, and writeContactMap formats that one value
 * twice.
 */
#include "contacts/contact_map.h"

#include <algorithm>

#include "io/file_io.h"
#include "output/contact_svg.h"
#include "output/contact_table.h"
#include "values/energy_values.h"

namespace ostrel {

void addPoseContacts(ContactCounts& into, std::int32_t conf, const std::vector<ContactPair>& contacts) {
    ++into.nbConf;
    // The starting -1 would win a plain minimum, so a negative firstConf is taken as "none yet".
    // Slots 7 and then 3 leave first 3 and last 7.
    if (into.firstConf < 0 || conf < into.firstConf) into.firstConf = conf;
    into.lastConf = std::max(into.lastConf, conf);
    for (const ContactPair& p : contacts) ++into.pairs[p];
}

void addContactCounts(ContactCounts& into, const ContactCounts& other) {
    into.nbConf += other.nbConf;
    // Counts without a pose carry -1 here, which must not replace a real lowest slot.
    if (other.firstConf >= 0 && (into.firstConf < 0 || other.firstConf < into.firstConf)) {
        into.firstConf = other.firstConf;
    }
    into.lastConf = std::max(into.lastConf, other.lastConf);
    for (const auto& [pair, n] : other.pairs) into.pairs[pair] += n;
}

ContactMap contactMapOf(const ContactCounts& counts, const RunSettings& settings,
                        const std::vector<ContactPair>* native, const std::vector<SlotRange>* slots) {
    ContactMap map;
    map.title = "Contact map of " + settings.receptor + " (receptor) and " + settings.ligand + " (ligand) over " +
                std::to_string(counts.nbConf) + (counts.nbConf == 1 ? " conformation" : " conformations");
    map.title += bestByText(settings.topN, settings.energyColumn, settings.zdock);
    map.recTitle = "receptor " + settings.receptor;
    map.ligTitle = "ligand " + settings.ligand;
    map.nbConf = counts.nbConf;
    if (slots != nullptr) {
        map.slots = *slots;
    } else if (counts.nbConf > 0) {
        map.slots.push_back({counts.firstConf, counts.lastConf});
    }
    map.energyColumn = settings.energyColumn;
    map.topN = settings.topN;
    map.zdock = settings.zdock;
    const double n = static_cast<double>(counts.nbConf);
    for (const auto& [pair, count] : counts.pairs) {
        if (count > 0) map.pairs.push_back({pair, count, counts.nbConf > 0 ? static_cast<double>(count) / n : 0.0});
    }
    // The hash map has no fixed order; breaking ties by pair makes the output repeatable.
    std::sort(map.pairs.begin(), map.pairs.end(), [](const ContactCount& a, const ContactCount& b) {
        return a.count > b.count || (a.count == b.count && a.pair < b.pair);
    });
    if (native != nullptr) {
        map.hasNative = true;
        map.native = *native;
    }
    return map;
}

std::string writeContactMap(const ContactMap& map, const RunSettings& settings, const Structure& pdbR,
                            const Structure& pdbL) {
    writeWholeFile(contactFileName(settings, "tsv"), formatContactTable(map, pdbR.residues, pdbL.residues));
    // Kept in a variable so the caller can reuse the picture without reading the file back.
    std::string svg = formatContactSvg(map, pdbR.residues, pdbL.residues);
    writeWholeFile(contactFileName(settings, "svg"), svg);
    return svg;
}

}  // namespace ostrel
