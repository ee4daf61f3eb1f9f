/*
 * Counts the residue contacts of a run's poses and publishes them as files and as a report
 * section. Each consumer fills counts of its own, so adding a pose touches no state shared with
 * other consumers; merge then folds them into the analysis. finish must follow the last merge,
 * because it builds the map from the merged counts, and addToReport has something to hand over
 * only after finish.
 */
#include "contacts/contact_map_analysis.h"

#include <algorithm>
#include <cstdio>

#include "core/error.h"
#include "output/contact_table.h"

namespace ostrel {

namespace {

class ContactMapConsumer : public PoseConsumer {
public:
    // It reads the pose's contacts, no atom.
    PlacedAtoms placedAtoms() const override { return PlacedAtoms::asked; }

    void addPose(const PoseView& pose, std::string&) override {
        // A null list means the contacts were not supplied and stops the run. An empty list is
        // valid: the pose still counts as a conformation and so lowers the fractions.
        if (pose.contacts == nullptr) fail("internal error: a pose without its contacts for the contact map\n");
        // Clearing keeps the capacity, so the buffer is reused from pose to pose.
        pairs_.clear();
        for (const ResiduePair& p : *pose.contacts) pairs_.push_back({p.rec, p.lig});
        addPoseContacts(counts, pose.conf, pairs_);
    }

    ContactCounts counts;

private:
    std::vector<ContactPair> pairs_;
};

void appendResidue(std::vector<std::string>& row, const Residue& res) {
    row.push_back(res.chain == '\0' ? std::string(" ") : std::string(chainName(res)));  // as the propensity's table
    row.emplace_back(trimBlanks(res.resName.data()));
    row.emplace_back(trimBlanks(res.idRes.data()));
}

ReportSection contactReport(const ContactMap& map, const RunSettings& settings, const Structure& pdbR,
                            const Structure& pdbL, const std::string& svg) {
    ReportSection r;
    r.heading = "Contact map";
    // The slot range is left out when nothing was counted, since there is then no first or last
    // slot to name.
    r.lines.push_back("Counted: " + std::to_string(map.nbConf) + " conformations" +
                      (map.nbConf > 0 && !map.slots.empty()
                           ? " (conformations " + std::to_string(map.slots.front().first) + " to " +
                                 std::to_string(map.slots.back().last) + ")"
                           : "") +
                      ". A receptor and a ligand residue are in contact in a conformation when they have a heavy-atom "
                      "pair closer than 5 Å; " +
                      std::to_string(map.pairs.size()) + (map.pairs.size() == 1 ? " pair is" : " pairs are") +
                      " in contact in at least one.");
    if (map.hasNative) {
        r.lines.push_back("Outlined: the " + std::to_string(map.native.size()) +
                          " contacts of the native complex (those the quality measures count).");
    }
    r.svg = svg;
    ReportTable top;
    top.caption = "The 10 residue pairs in the most conformations";
    top.columns = {"receptor chain", "residue", "number", "ligand chain", "residue", "number", "count", "fraction"};
    top.sortable = true;
    // map.pairs is already sorted by falling count, so its first ten entries are the top ten. The
    // pair indices refer to the residues of the structures passed in.
    for (std::size_t k = 0; k < map.pairs.size() && k < 10; ++k) {
        const ContactCount& c = map.pairs[k];
        std::vector<std::string> row;
        appendResidue(row, pdbR.residues[static_cast<std::size_t>(c.pair.rec)]);
        appendResidue(row, pdbL.residues[static_cast<std::size_t>(c.pair.lig)]);
        char fraction[32];
        std::snprintf(fraction, sizeof fraction, "%.4f", c.fraction);
        row.push_back(std::to_string(c.count));
        row.push_back(fraction);
        top.rows.push_back(std::move(row));
    }
    if (!top.rows.empty()) r.tables.push_back(std::move(top));
    r.files = pageFiles(contactOutputs(settings));
    return r;
}

}  // namespace

std::vector<ContactPair> contactPairsOf(const std::vector<ResiduePair>& pairs) {
    std::vector<ContactPair> out;
    out.reserve(pairs.size());
    for (const ResiduePair& p : pairs) out.push_back({p.rec, p.lig});
    return out;
}

// Settings and structures are held by reference and must outlive the analysis; the native contacts
// are converted into a copy of its own.
ContactMapAnalysis::ContactMapAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                                       const std::vector<ResiduePair>* native)
    : settings_(settings), pdbR_(pdbR), pdbL_(pdbL) {
    if (native != nullptr) native_ = contactPairsOf(*native);
}

std::unique_ptr<PoseConsumer> ContactMapAnalysis::makeConsumer() const {
    return std::make_unique<ContactMapConsumer>();
}

void ContactMapAnalysis::merge(PoseConsumer& consumer) {
    // The cast is unchecked, so only consumers made by makeConsumer may be passed.
    ContactMapConsumer& own = static_cast<ContactMapConsumer&>(consumer);
    addContactCounts(counts_, own.counts);
    // Emptying the consumer also means that merging it a second time adds nothing.
    own.counts = ContactCounts();  // kept here now
}

void ContactMapAnalysis::finish(OutputFile*) {
    // An absent native_ becomes a null pointer, which contactMapOf reads as "no outline".
    const ContactMap map = contactMapOf(counts_, settings_, native_ ? &*native_ : nullptr);
    const std::string svg = writeContactMap(map, settings_, pdbR_, pdbL_);
    report_ = contactReport(map, settings_, pdbR_, pdbL_, svg);
}

void ContactMapAnalysis::addToReport(ReportValues& report) const {
    if (report_) report.contacts = *report_;
}

std::vector<DeclaredOutput> contactOutputs(const RunSettings& settings) {
    // The names below come from contactFileName, as in writeContactMap, so the declared files
    // match the written ones.
    if (!settings.propensity) return {};
    return {
        {contactFileName(settings, "tsv"), "the contact table", "count and fraction of every residue pair in contact"},
        {contactFileName(settings, "svg"), "the contact map", "the map above"}};
}

}  // namespace ostrel
