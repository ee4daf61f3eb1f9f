/*
 * Counts, over the conformations of a run, how often each residue of the receptor and of the
 * ligand is in the interface, and turns the counts into fractions and NIP values. Consumers from
 * makeConsumer each fill counters of their own through addPose, and merge adds these to the
 * analysis. Once all are merged, finish derives the values and writes the table, the B-factor
 * copies, the viewer scripts and the plot. It also keeps a report section, which addToReport hands
 * over, so that call has to come after finish. propensityOutputs declares the file names
 * separately and must agree with what finish writes.
 */
#include "propensity/propensity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "propensity/patch_view.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/structure_io.h"
#include "output/bfactor_pdb.h"
#include "output/propensity_svg.h"
#include "output/propensity_table.h"
#include "output/round_axis.h"
#include "output/viewer_scripts.h"
#include "values/energy_values.h"
#include "search/ligand_contacts.h"
#include "search/spheres.h"

namespace ostrel {

// Sums and extremes only, so the parts can be merged in any order. The residue vectors of other
// must be at least as long as those of into, whose sizes drive the loops.
void addCounts(PropensityCounts& into, const PropensityCounts& other) {
    into.nbConf += other.nbConf;
    for (std::size_t i = 0; i < into.receptor.size(); ++i) into.receptor[i] += other.receptor[i];
    for (std::size_t i = 0; i < into.ligand.size(); ++i) into.ligand[i] += other.ligand[i];
    // A negative firstConf means that no conformation was counted yet: 40 merged with 7 gives 7,
    // while 40 merged with -1 stays 40.
    if (other.firstConf >= 0 && (into.firstConf < 0 || other.firstConf < into.firstConf)) {
        into.firstConf = other.firstConf;
    }
    into.lastConf = std::max(into.lastConf, other.lastConf);
}

// NIP puts the mean fraction at 0 and the largest at 1. Counts 0, 2 and 6 over 10 conformations
// give fractions 0, 0.2 and 0.6, mean 0.267 and max 0.6, hence NIP -0.8, -0.2 and 1. With no
// conformation or no residue both vectors stay empty, which callers must test before indexing.
PropensityValues propensityValues(const std::vector<std::int64_t>& counts, std::int64_t nbConf) {
    PropensityValues v;
    if (nbConf <= 0 || counts.empty()) return v;
    const double n = static_cast<double>(nbConf);
    std::int64_t sum = 0, most = 0;
    for (const std::int64_t c : counts) sum += c, most = std::max(most, c);
    v.fraction.reserve(counts.size());
    for (const std::int64_t c : counts) v.fraction.push_back(static_cast<double>(c) / n);
    // From the integer sums, so a merge of chunk counts gives the same values to the last bit.
    v.mean = static_cast<double>(sum) / (n * static_cast<double>(counts.size()));
    v.max = static_cast<double>(most) / n;
    // When all counts are equal, zeros included, max equals mean and the division below would be
    // by zero. nip then stays empty although fraction is filled, so the two have to be tested
    // apart.
    if (!(v.max > v.mean)) return v;
    v.nip.reserve(counts.size());
    for (const double f : v.fraction) v.nip.push_back((f - v.mean) / (v.max - v.mean));
    return v;
}

namespace {

// Counts the poses it is given into its own counters, without writing to anything it shares. It
// keeps references to the receptor, its spheres and the ligand's central atoms, so these must
// outlive it. The work vectors are members so that their memory is reused from pose to pose.
class PropensityConsumer : public PoseConsumer {
public:
    PropensityConsumer(const Structure& pdbR, const SphereSet& recSpheres, const std::vector<std::int32_t>& ligCentral,
                       const RunSettings& settings, std::size_t ligRes)
        : pdbR_(pdbR), recSpheres_(recSpheres), ligCentral_(ligCentral), cutoff_(settings.cutoff) {
        counts.receptor.assign(pdbR.residues.size(), 0);
        counts.ligand.assign(ligRes, 0);
        ligMark_.reserve(ligRes);
        contacts_.reserve(pdbR.residues.size());
    }

    // Goes with addPose, which calls atoms->all() before it reads all placed atoms and otherwise
    // hands pose.atoms on to the contact search.
    PlacedAtoms placedAtoms() const override { return PlacedAtoms::asked; }

    // Takes the receptor's interface first, because the ligand search needs it as contacts_. Each
    // side uses the lists the pose brings along and works out the rest only where a list is null.
    // The text argument is left untouched.
    void addPose(const PoseView& pose, std::string&) override {
        ++counts.nbConf;
        // Minimum and maximum rather than first and last seen, so the poses may come in any order.
        if (counts.firstConf < 0 || pose.conf < counts.firstConf) counts.firstConf = pose.conf;
        counts.lastConf = std::max(counts.lastConf, pose.conf);
        contacts_.clear();
        if (pose.recInterface != nullptr) {
            contacts_.assign(pose.recInterface->begin(), pose.recInterface->end());
        } else {
            for (std::size_t r = 0; r < pose.recResidues.size(); ++r) {
                if (pose.recResidues[r].isCandidate == 1) contacts_.push_back(static_cast<std::int32_t>(r));
            }
        }
        // Each entry adds one, so a residue may stand in the list only once per pose; otherwise
        // its fraction could exceed 1.
        for (const std::int32_t r : contacts_) ++counts.receptor[static_cast<std::size_t>(r)];
        // Every ligand residue in contact, not only those the ligand file lists:
        // those are in contact already, the search decides the rest. A ligand atom
        // in contact has its receptor partner in a residue of the receptor interface.
        // With the near residues known, no other residue is in contact: only
        // their marks are set, counted and cleared (the others stay 0 between poses).
        if (pose.ligContacts != nullptr) {
            for (const std::int32_t l : *pose.ligContacts) ++counts.ligand[static_cast<std::size_t>(l)];
            return;
        }
        const Structure& placed = pose.placed;
        // Only entries added by a change of size are set to 0 here; the old ones are 0 already
        // because each pose clears its marks after counting.
        ligMark_.resize(placed.residues.size(), 0);
        if (pose.ligNear != nullptr) {
            for (const std::int32_t l : *pose.ligNear) {
                ligMark_[static_cast<std::size_t>(l)] = placed.residues[static_cast<std::size_t>(l)].isCandidate == 1;
            }
        } else {
            for (std::size_t l = 0; l < ligMark_.size(); ++l) ligMark_[l] = placed.residues[l].isCandidate == 1;
        }
        const SphereSet* spheres = pose.ligSpheres;
        // Spheres computed here depend on all the ligand's atoms, so these have to be placed
        // before computePlacedSpheres reads them. Spheres that come with the pose are used as they
        // are.
        if (spheres == nullptr) {
            if (pose.atoms != nullptr) pose.atoms->all();
            computePlacedSpheres(placed, ligCentral_, ligSpheres_);
            spheres = &ligSpheres_;
        }
        // ligMark_ goes in with the flagged residues set and comes out with those found in contact
        // set as well; the loops below add it to the counts.
        ligandResiduesInContact(pdbR_, recSpheres_, contacts_, placed, *spheres, cutoff_, ligMark_, scratch_,
                                pose.atoms, pose.ligNear);
        // Counting and clearing go together: a mark left at 1 would be counted again for the next
        // pose. Only the near residues were marked, so visiting them is enough.
        if (pose.ligNear != nullptr) {
            for (const std::int32_t l : *pose.ligNear) {
                const std::size_t i = static_cast<std::size_t>(l);
                counts.ligand[i] += ligMark_[i];
                ligMark_[i] = 0;
            }
        } else {
            for (std::size_t l = 0; l < ligMark_.size(); ++l) counts.ligand[l] += ligMark_[l], ligMark_[l] = 0;
        }
    }

    PropensityCounts counts;

private:
    const Structure& pdbR_;
    const SphereSet& recSpheres_;
    const std::vector<std::int32_t>& ligCentral_;
    float cutoff_;
    // One mark per ligand residue, 1 for a contact of the current pose and 0 throughout between
    // poses.
    std::vector<std::uint8_t> ligMark_;
    SphereSet ligSpheres_;                // when the search leaves none
    std::vector<std::int32_t> contacts_;  // this pose's receptor interface residues
    LigandContactScratch scratch_;
};

// Per atom, 100 × its residue's fraction: what the B-factor copies carry.
std::vector<double> atomPercent(const Structure& pdb, const std::vector<double>& fraction) {
    // Starts at 0 for each atom, so without any counted conformation the copies are still written,
    // with 0 everywhere. A fraction of 0.25 gives 25 on all atoms of its residue.
    std::vector<double> value(static_cast<std::size_t>(pdb.nbAtom), 0.0);
    if (fraction.empty()) return value;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            value[static_cast<std::size_t>(a)] = 100 * fraction[r];
        }
    }
    return value;
}

std::string trimmedLabel(const Residue& res) { return std::string(trimBlanks(res.idRes.data())); }

// Fills parallel vectors, one entry per residue in the structure's order, so they can be read with
// one index. Without values the fractions are 0 and nothing is highlighted.
PropensityPanel panelOf(const std::string& title, const Structure& pdb, const PropensityValues& v,
                        const std::vector<std::uint8_t>* native) {
    PropensityPanel p;
    std::size_t above = 0;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        p.chain.emplace_back(chainName(pdb.residues[r]));
        p.label.push_back(trimmedLabel(pdb.residues[r]));
        p.fraction.push_back(v.fraction.empty() ? 0.0 : v.fraction[r]);
        const bool lit = !v.nip.empty() && v.nip[r] > nipInterfaceLevel;
        p.highlight.push_back(lit ? 1 : 0);
        above += lit ? 1 : 0;
    }
    // The NIP formula solved for the fraction, so that the limit can be drawn on the fraction's
    // axis. With mean 0.267, max 0.6 and a limit of 0.2 it is 0.267 + 0.2 x 0.333 = 0.333.
    if (!v.nip.empty()) p.level = v.mean + nipInterfaceLevel * (v.max - v.mean);
    // The native marks are taken only when there is one per residue; with another length the panel
    // goes without them.
    if (native != nullptr && native->size() == pdb.residues.size()) p.native = *native;
    p.title =
        title + ": " + std::to_string(pdb.residues.size()) + " residues, " + std::to_string(above) + " above NIP 0.2";
    return p;
}

}  // namespace

// Receptor spheres and the ligand's central atoms are computed once here and lent to each
// consumer. native may be null; the two AUC values then stay NaN.
PropensityAnalysis::PropensityAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                                       std::vector<std::string> recLines, std::vector<std::string> ligLines,
                                       const NativeInterface* native)
    : settings_(settings),
      pdbR_(pdbR),
      pdbL_(pdbL),
      recLines_(std::move(recLines)),
      ligLines_(std::move(ligLines)),
      native_(native),
      receptorAuc_(std::numeric_limits<double>::quiet_NaN()),
      ligandAuc_(std::numeric_limits<double>::quiet_NaN()) {
    counts_.receptor.assign(pdbR.residues.size(), 0);
    counts_.ligand.assign(pdbL.residues.size(), 0);
    computeResidueSpheres(pdbR, recSpheres_);
    ligCentral_ = centralAtoms(pdbL);
}

// The consumer refers to recSpheres_ and ligCentral_ of this object, so the analysis must stay in
// place and alive as long as its consumers are used.
std::unique_ptr<PoseConsumer> PropensityAnalysis::makeConsumer() const {
    return std::make_unique<PropensityConsumer>(pdbR_, recSpheres_, ligCentral_, settings_, pdbL_.residues.size());
}

// The cast is unchecked: only a consumer made by makeConsumer may come here. Its counters are not
// reset, so it is to be merged once.
void PropensityAnalysis::merge(PoseConsumer& consumer) {
    addCounts(counts_, static_cast<PropensityConsumer&>(consumer).counts);
}

// Gathers what both scripts need, but not the pose, which finish adds afterwards.
ViewerScene PropensityAnalysis::viewerScene(const std::string& title, const std::string& recPdb,
                                            const std::string& ligPdb, const PropensityValues& rec,
                                            const PropensityValues& lig) const {
    ViewerScene scene;
    scene.title = title;
    scene.recFile = recPdb;
    scene.ligFile = ligPdb;
    scene.nbConf = counts_.nbConf;
    const double most = 100 * std::max(rec.max, lig.max);
    // The larger of the two maxima, capped at 100, sets the common top. With nothing counted the
    // top is 100, so that the scale never has zero length.
    scene.percentTop = most > 0 ? roundAxis(0, std::min(most, 100.0), 5).high : 100;
    const double recMost = 100 * rec.max, ligMost = 100 * lig.max;
    // Separate tops only when one maximum is under half the other: 60 and 20 get their own scales,
    // 60 and 30 do not, since 30 is not below 30.
    if (recMost > 0 && ligMost > 0 && (recMost < ligMost / 2 || ligMost < recMost / 2)) {
        scene.recPercentTop = roundAxis(0, std::min(recMost, 100.0), 5).high;
        scene.ligPercentTop = roundAxis(0, std::min(ligMost, 100.0), 5).high;
    }
    // The patch has one entry per residue even when nip is empty; openBook needs this full length
    // and reads all zeros as no patch.
    auto patchOf = [](const Structure& pdb, const PropensityValues& v) {
        std::vector<std::uint8_t> patch(pdb.residues.size(), 0);
        for (std::size_t r = 0; r < v.nip.size(); ++r) patch[r] = v.nip[r] > nipInterfaceLevel ? 1 : 0;
        return patch;
    };
    const std::vector<std::uint8_t> recPatch = patchOf(pdbR_, rec);
    // Goes in residue order, which keeps neighbours of one chain together for the grouping in the
    // scripts.
    for (std::size_t r = 0; r < recPatch.size(); ++r) {
        if (recPatch[r] != 0)
            scene.patch.push_back({std::string(chainName(pdbR_.residues[r])), trimmedLabel(pdbR_.residues[r])});
    }
    const OpenBook book = openBook(pdbR_, recPatch, pdbL_, patchOf(pdbL_, lig));
    scene.camera = book.camera;
    scene.ligandMove = book.ligandMove;
    return scene;
}

// Returns the bare file name, not the path, because the scripts load it relative to their own
// folder. Empty lines are the sign for mmCIF.
std::string PropensityAnalysis::writeBfactorCopy(const std::string& name, const std::vector<std::string>& lines,
                                                 const Structure& pdb, const std::vector<double>& fraction) const {
    const std::vector<double> percent = atomPercent(pdb, fraction);
    // Names too wide for PDB columns: the copy is mmCIF, its B_iso_or_equiv the value.
    const std::string file = name + (lines.empty() ? ".cif" : ".pdb");
    writeWholeFile(settings_.outputDir + "/" + file,
                   lines.empty() ? formatBfactorMmcif(pdb, percent, name) : formatBfactorPDB(lines, percent));
    return file;
}

// To be called when all consumers are merged. The copies and the pose come before the scripts,
// which need their file names, and the report section comes last because it takes the finished
// plot and scene.
void PropensityAnalysis::finish(OutputFile*) {
    const PropensityValues rec = propensityValues(counts_.receptor, counts_.nbConf);
    const PropensityValues lig = propensityValues(counts_.ligand, counts_.nbConf);
    if (native_ != nullptr) {
        // The fraction serves as the score: NIP rises linearly with it and would rank the residues
        // alike, but is empty when all counts are equal.
        receptorAuc_ = rocAuc(rec.fraction, native_->receptor);
        ligandAuc_ = rocAuc(lig.fraction, native_->ligand);
    }

    std::vector<SlotRange> slots;
    // Ranges set beforehand win; otherwise one range from the first to the last counted
    // conformation stands in, and with none counted the list stays empty.
    if (slots_) {
        slots = *slots_;
    } else if (counts_.nbConf > 0) {
        slots.push_back({counts_.firstConf, counts_.lastConf});
    }
    const PropensityTableHead head{counts_.nbConf,         std::move(slots), settings_.cutoff,
                                   settings_.energyColumn, settings_.topN,   native_ != nullptr,
                                   receptorAuc_,           ligandAuc_,       settings_.zdock};
    writeWholeFile(pairFileName(settings_, "_propensity.tsv"),
                   formatPropensityTable(head, {"rec", pdbR_.residues, counts_.receptor, rec.fraction, rec.nip},
                                         {"lig", pdbL_.residues, counts_.ligand, lig.fraction, lig.nip}));

    const std::string stem = settings_.receptor + "-" + settings_.ligand;
    const std::string recPdb = writeBfactorCopy(stem + "_rec_propensity", recLines_, pdbR_, rec.fraction);
    const std::string ligPdb = writeBfactorCopy(stem + "_lig_propensity", ligLines_, pdbL_, lig.fraction);

    const std::string title = "Interface propensity of " + settings_.receptor + " (receptor) and " + settings_.ligand +
                              " (ligand) over " + std::to_string(counts_.nbConf) +
                              (counts_.nbConf == 1 ? " conformation" : " conformations");
    ViewerScene scene = viewerScene(title, recPdb, ligPdb, rec, lig);
    // Both the function and its result may be absent; poseFile then stays empty, and the scripts
    // and the report leave the pose out.
    if (viewerPose_) {
        if (const std::optional<ViewerPose> pose = viewerPose_()) {
            const std::string written = writeStructure(pose->placed, pairFileName(settings_, "_best_pose.pdb"));
            // Keeps what follows the last slash: "out/a.pdb" gives "a.pdb". Without a slash rfind
            // gives npos, npos + 1 wraps to 0 and the whole name is kept.
            scene.poseFile = written.substr(written.rfind('/') + 1);
            scene.poseNote = pose->note;
        }
    }
    writeWholeFile(pairFileName(settings_, "_propensity.pml"), formatPymolScript(scene));
    writeWholeFile(pairFileName(settings_, "_propensity.cxc"), formatChimeraxScript(scene));

    PropensityPlot plot;
    plot.title = title + bestByText(settings_.topN, settings_.energyColumn, settings_.zdock);
    plot.panels.push_back(
        panelOf("receptor " + settings_.receptor, pdbR_, rec, native_ != nullptr ? &native_->receptor : nullptr));
    plot.panels.push_back(
        panelOf("ligand " + settings_.ligand, pdbL_, lig, native_ != nullptr ? &native_->ligand : nullptr));
    const std::string svg = formatPropensitySvg(plot);
    writeWholeFile(pairFileName(settings_, "_propensity.svg"), svg);
    report_ = reportSection(svg, rec, lig, scene);
}

ReportSection PropensityAnalysis::reportSection(const std::string& svg, const PropensityValues& rec,
                                                const PropensityValues& lig, const ViewerScene& scene) const {
    char cutoffText[32];
    std::snprintf(cutoffText, sizeof cutoffText, "%g", static_cast<double>(settings_.cutoff));
    ReportSection r;
    r.heading = "Interface propensity";
    r.lines.push_back("Counted: " + std::to_string(counts_.nbConf) + " conformations" +
                      (counts_.nbConf > 0 ? " (conformations " + std::to_string(counts_.firstConf) + " to " +
                                                std::to_string(counts_.lastConf) + ")"
                                          : "") +
                      ". A residue counts when it is in the conformation's interface (cutoff " +
                      std::string(cutoffText) + " Å); NIP above 0.2 reads as predicted interface.");
    if (native_ != nullptr) {
        r.lines.push_back("ROC AUC of the fraction against the native interface: receptor " + aucText(receptorAuc_) +
                          ", ligand " + aucText(ligandAuc_) + ".");
    }
    r.svg = svg;
    ReportTable top;
    top.caption = "The 10 residues of each molecule in the most interfaces";
    top.columns = {"molecule", "chain", "residue", "number", "count", "fraction", "NIP"};
    top.sortable = true;
    auto addTop = [&](const char* side, const Structure& pdb, const std::vector<std::int64_t>& counts,
                      const PropensityValues& v) {
        std::vector<std::size_t> order(counts.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorts indices, not the counts, so that each row can still find its residue. Being
        // stable, it leaves ties in residue order: counts 3, 0, 5, 3 give the order 2, 0, 3, 1, of
        // which the last is dropped for its zero count.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
        for (std::size_t k = 0; k < order.size() && k < 10 && !v.fraction.empty(); ++k) {
            const std::size_t i = order[k];
            if (counts[i] == 0) break;
            const Residue& res = pdb.residues[i];
            // nip starts as empty text, so its cell is blank when the fractions exist but NIP
            // could not be computed.
            char fraction[32], nip[32] = "";
            std::snprintf(fraction, sizeof fraction, "%.4f", v.fraction[i]);
            if (!v.nip.empty()) std::snprintf(nip, sizeof nip, "%.4f", v.nip[i]);
            top.rows.push_back({side, res.chain == '\0' ? std::string(" ") : std::string(chainName(res)),
                                std::string(trimBlanks(res.resName.data())), trimmedLabel(res),
                                std::to_string(counts[i]), fraction, nip});
        }
    };
    addTop("receptor", pdbR_, counts_.receptor, rec);
    addTop("ligand", pdbL_, counts_.ligand, lig);
    if (!top.rows.empty()) r.tables.push_back(std::move(top));
    r.files = pageFiles(propensityOutputs(settings_, pdbR_, pdbL_));
    if (!scene.poseFile.empty()) r.files.push_back({scene.poseFile, "the ligand placed as " + scene.poseNote});
    return r;
}

// Does nothing until finish has stored a section; the section is copied, so the call can be
// repeated.
void PropensityAnalysis::addToReport(ReportValues& report) const {
    if (report_) report.propensity = *report_;
}

// Reads the atom lines up front and moves them into the analysis, where writeBfactorCopy fills in
// the new column later.
std::unique_ptr<PropensityAnalysis> makePropensityAnalysis(const RunSettings& settings, const Structure& pdbR,
                                                           const Structure& pdbL, const NativeInterface* native) {
    std::vector<std::string> recLines = readAtomLines(structurePath(settings.pdbDir, settings.receptor), pdbR);
    std::vector<std::string> ligLines = readAtomLines(structurePath(settings.pdbDir, settings.ligand), pdbL);
    return std::make_unique<PropensityAnalysis>(settings, pdbR, pdbL, std::move(recLines), std::move(ligLines), native);
}

// The suffixes repeat those used in finish, so a renamed file has to change in both places. The
// list is empty when propensity is switched off.
std::vector<DeclaredOutput> propensityOutputs(const RunSettings& settings, const Structure& pdbR,
                                              const Structure& pdbL) {
    if (!settings.propensity) return {};
    auto named = [&](const char* suffix) { return pairFileName(settings, suffix); };
    std::vector<DeclaredOutput> out = {
        {named("_propensity.tsv"), "the propensity table", "count, fraction and NIP of every residue"},
        {structureOutputPath(pdbR, named("_rec_propensity.pdb")), "the receptor's B-factor copy",
         "the receptor with 100 x fraction as its B-factor"},
        {structureOutputPath(pdbL, named("_lig_propensity.pdb")), "the ligand's B-factor copy", "the ligand likewise"},
        {named("_propensity.pml"), "the PyMOL script", "PyMOL script: start PyMOL in this folder"},
        {named("_propensity.cxc"), "the ChimeraX script", "ChimeraX script"},
        {named("_propensity.svg"), "the propensity plot", "the plot above"}};
    // Declared from the settings alone, before it is known whether a pose will be there; finish
    // writes it only when viewerPose_ returns one.
    if (!settings.nativeFile.empty() || settings.cluster.method != ClusterMethod::none) {
        out.push_back({structureOutputPath(pdbL, named("_best_pose.pdb")), "the best pose", ""});
    }
    return out;
}

}  // namespace ostrel
