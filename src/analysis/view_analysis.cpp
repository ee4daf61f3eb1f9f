/*
 * Gathers the number and energy of every counted pose while a run goes on, then turns them into
 * the text of a 3D view: the receptor, up to ten ligand models and the native ligand, each as
 * backbone ATOM lines. Consumers only collect; merge joins their lists, and finish picks the
 * models, places each again and writes the labels and the note. Clusters, scores, fractions and
 * the native reference come from callbacks that finish asks, so they have to be set before it
 * runs. addToReport hands over what finish stored.
 */
#include "analysis/view_analysis.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "core/allocate.h"
#include "io/structure_io.h"
#include "output/fixed_text.h"
#include "output/round_axis.h"

namespace ostrel {

namespace {

// ViewAnalysis::merge casts back to this type to reach poses, so makeConsumer must go on returning
// exactly this class.
class ViewConsumer : public PoseConsumer {
public:
    // It reads no atom.
    PlacedAtoms placedAtoms() const override { return PlacedAtoms::asked; }
    // Coordinates are not kept: topModels places the few chosen poses again from their numbers.
    void addPose(const PoseView& pose, std::string&) override { poses.push_back({pose.conf, pose.energy}); }
    std::vector<ViewAnalysis::Pose> poses;
};

// Which backbone atom a name is: 0 N, 1 CA, 2 C, 3 O; -1 none.
int backboneIndex(std::string_view n) {
    // The result is also the atom's slot in the seen array of backboneAtomLines, so a fifth name
    // needs a larger array there.
    if (n == "N") return 0;
    if (n == "CA") return 1;
    if (n == "C") return 2;
    if (n == "O") return 3;
    return -1;
}

std::string energyText(float energy) {
    char text[32];
    // A magnitude too long for the 32 bytes is cut short by snprintf, not written past the end.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(energy));
    return text;
}

std::string sizeText(std::int32_t size) {
    return std::to_string(size) + (size == 1 ? " conformation" : " conformations");
}

// The ligand's matched backbone atoms at their native places, in the run's frame.
std::string nativeLigandLines(const Structure& lig, const QualityReference& ref) {
    // The full copy keeps lig's residues, names and atom order. Unmatched atoms keep the run's
    // coordinates, but their mask stays 0, so none of them is written.
    Structure placed = lig;
    AtomMask matched(lig.x.size(), 0);
    for (std::size_t k = 0; k < ref.ligBackbone.size(); ++k) {
        // ligBackbone[k] is an atom index into lig, and its native place is the k-th x, y, z
        // triple: k = 2 reads elements 6, 7 and 8. The reference must have been built on this same
        // ligand.
        const std::size_t a = static_cast<std::size_t>(ref.ligBackbone[k]);
        placed.x[a] = static_cast<float>(ref.ligBackboneNative[3 * k]);
        placed.y[a] = static_cast<float>(ref.ligBackboneNative[3 * k + 1]);
        placed.z[a] = static_cast<float>(ref.ligBackboneNative[3 * k + 2]);
        matched[a] = 1;
    }
    return backboneAtomLines(placed, nullptr, &matched);
}

// printf's %W.Pf: std::to_chars gives the same correctly rounded digits, at a
// fraction of printf's cost (the view writes some 10^4 lines).
void appendFixed(std::string& out, double v, std::size_t width, int precision) {
    char text[48];
    if (const std::size_t n = fixedText(text, v, precision)) {
        // The width is a minimum, as in printf: a longer number is written whole and pushes the
        // later columns to the right. 12.5 at width 8 and precision 3 becomes "12.500" behind two
        // blanks.
        if (n < width) out.append(width - n, ' ');
        out.append(text, n);
        return;
    }
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision);
    if (end.ec != std::errc{}) {  // too long for the buffer: printf itself
        char wide[512];
        // A finite double has at most 309 digits before the point, so 512 bytes hold it at the
        // precisions used here, 2 and 3. A negative return appends nothing.
        const int n = std::snprintf(wide, sizeof wide, "%*.*f", static_cast<int>(width), precision, v);
        out.append(wide, static_cast<std::size_t>(std::max(n, 0)));
        return;
    }
    const std::size_t n = static_cast<std::size_t>(end.ptr - text);
    if (n < width) out.append(width - n, ' ');
    out.append(text, n);
}

// printf's %-W.Ws (left) or %W.Ws (right) of a NUL-terminated text.
void appendText(std::string& out, const char* text, std::size_t width, bool left) {
    // Reading stops at width or at the NUL, so width - n cannot wrap round. "ALAX" at width 3
    // gives "ALA"; "5" set right at width 5 gets four blanks in front.
    std::size_t n = 0;
    while (n < width && text[n] != 0) ++n;
    if (!left) out.append(width - n, ' ');
    out.append(text, n);
    if (left) out.append(width - n, ' ');
}

}  // namespace

// Walks the residues in order and writes at most four lines for each. Serials count the lines
// written, not the atoms of pdb, so they have no gaps where atoms were left out.
std::string backboneAtomLines(const Structure& pdb, const std::vector<double>* bfactor, const AtomMask* only) {
    std::string lines;
    int serial = 0;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        // Residues past the end of the list get 0, so a short or empty list is accepted.
        const double b = bfactor != nullptr && r < bfactor->size() ? (*bfactor)[r] : 0.0;
        // Columns 23-27 as read, cut to their width when an mmCIF number is wider.
        char id[6] = "     ";
        const std::string_view idRes(res.idRes.data());
        // A shorter field leaves the blanks already in id, and the sixth byte stays NUL, where
        // appendText stops.
        for (std::size_t i = 0; i < 5 && i < idRes.size(); ++i) id[i] = idRes[i];
        bool seen[4] = {false, false, false, false};  // one location per atom name
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t i = static_cast<std::size_t>(a);
            const std::string_view name = trimBlanks(pdb.atomName[i].data());
            const int backbone = backboneIndex(name);
            if (backbone < 0 || (only != nullptr && (*only)[i] == 0)) continue;
            if (seen[backbone]) continue;
            // Set only after the mask test: a first location that the mask leaves out must not
            // hide a later one that it keeps.
            seen[backbone] = true;
            // "ATOM  %5d %-4.4s %3.3s %c%5.5s   %8.3f%8.3f%8.3f  1.00%6.2f           %c\n"
            char number[8];
            // The modulo keeps the serial within its five columns: the 100000th line is numbered
            // 0. Five digits also leave room for the NUL set next, which to_chars does not write.
            const std::to_chars_result end = std::to_chars(number, number + sizeof number, ++serial % 100000);
            *end.ptr = 0;
            lines += "ATOM  ";
            appendText(lines, number, 5, false);
            lines += ' ';
            appendText(lines, pdb.atomName[i].data(), 4, true);
            lines += ' ';
            appendText(lines, res.resName.data(), 3, false);
            lines += ' ';
            // A chain of 0 means no chain; the NUL itself must not get into the line.
            lines += res.chain == 0 ? ' ' : res.chain;
            appendText(lines, id, 5, false);
            lines += "   ";
            appendFixed(lines, static_cast<double>(pdb.x[i]), 8, 3);
            appendFixed(lines, static_cast<double>(pdb.y[i]), 8, 3);
            appendFixed(lines, static_cast<double>(pdb.z[i]), 8, 3);
            lines += "  1.00";
            appendFixed(lines, b, 6, 2);
            lines += "           ";
            lines += name == "CA" ? 'C' : name[0];
            lines += '\n';
        }
    }
    return lines;
}

// The settings and both structures are held by reference and have to outlive the analysis; the
// native structure is owned.
ViewAnalysis::ViewAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL)
    : settings_(settings), pdbR_(pdbR), pdbL_(pdbL) {
    if (!settings.nativeFile.empty()) native_ = readStructure(settings.nativeFile);
}

std::unique_ptr<PoseConsumer> ViewAnalysis::makeConsumer() const { return std::make_unique<ViewConsumer>(); }

void ViewAnalysis::merge(PoseConsumer& consumer) {
    // The joined order follows the order of the merge calls, so it is the tie-break by
    // conformation number in topModels that keeps the choice independent of it.
    const std::vector<Pose>& own = static_cast<ViewConsumer&>(consumer).poses;
    poses_.insert(poses_.end(), own.begin(), own.end());
}

// topModels and finish both ask here, so the models and the note agree on whether clusters are
// shown. An unset source, a null result and an empty list all count as none.
const ClusterResult* ViewAnalysis::formedClusters() const {
    const ClusterResult* clusters = clusters_ ? clusters_() : nullptr;
    return clusters != nullptr && !clusters->clusters.empty() ? clusters : nullptr;
}

// Takes its conformations from the first source that applies: formed clusters, else scores, else
// the gathered poses. It calls place_ unchecked, so finish tests that before calling.
std::vector<ReportViewModel> ViewAnalysis::topModels() const {
    std::vector<std::pair<std::int32_t, std::string>> chosen;  // conformation, label
    if (const ClusterResult* clusters = formedClusters()) {
        // Clusters are taken in the order the result holds them; nothing sorts them here.
        for (std::size_t i = 0; i < clusters->clusters.size() && chosen.size() < viewModels; ++i) {
            const Cluster& c = clusters->clusters[i];
            chosen.push_back({c.model, "cluster " + std::to_string(c.rank) + ": conformation " +
                                           std::to_string(c.model) + ", " + sizeText(c.size())});
        }
    } else if (scores_) {
        std::vector<std::pair<std::int32_t, double>> ranked = scores_();
        const std::size_t n = std::min(viewModels, ranked.size());
        // Only the first n have to be in order. Equal scores go to the lower number: conformations
        // 7 and 3, both at -2.0, come out as 3, 7.
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(n), ranked.end(),
                          [](const auto& a, const auto& b) {
                              return a.second != b.second ? a.second < b.second : a.first < b.first;
                          });
        for (std::size_t i = 0; i < n; ++i) {
            char score[32];
            std::snprintf(score, sizeof score, "%.3f", ranked[i].second);
            chosen.push_back({ranked[i].first, std::to_string(i + 1) + ": conformation " +
                                                   std::to_string(ranked[i].first) + ", score " + score});
        }
    } else {
        std::vector<Pose> ranked = poses_;
        const bool byEnergy = hasEnergies(settings_);
        const std::size_t n = std::min(viewModels, ranked.size());
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(n), ranked.end(),
                          [byEnergy](const Pose& a, const Pose& b) {
                              if (byEnergy && a.energy != b.energy) return a.energy < b.energy;
                              return a.conf < b.conf;
                          });
        for (std::size_t i = 0; i < n; ++i) {
            std::string label = std::to_string(i + 1) + ": conformation " + std::to_string(ranked[i].conf);
            if (byEnergy) label += ", energy " + energyText(ranked[i].energy);
            chosen.push_back({ranked[i].conf, label});
        }
    }
    std::vector<ReportViewModel> models;
    // One copy serves all the models, because each one's text is taken before the next placement.
    Structure placed = allocate_placedCopy(pdbL_);
    for (const auto& [conf, label] : chosen) {
        place_(conf, placed);
        // The size is read before the push, so the models at 0, 1 and 2 start switched on and
        // later ones off.
        models.push_back({label, backboneAtomLines(placed), models.size() < viewModelsShown, false});
    }
    return models;
}

void ViewAnalysis::finish(OutputFile*) {
    ReportView view;
    view.receptorLabel = "receptor " + settings_.receptor;
    if (fractions_) {
        std::vector<double> percent = fractions_();
        double most = 0;
        // Scales each fraction in place and keeps the largest: 0.25 becomes 25. The scaled values
        // go into the receptor's B-factor column below.
        for (double& f : percent) most = std::max(most, f *= 100);
        view.byPropensity = !percent.empty();
        // With no value above 0 the top is 100, which keeps the scale from having no height.
        view.percentTop = most > 0 ? roundAxis(0, std::min(most, 100.0), 5).high : 100;
        view.receptorPdb = backboneAtomLines(pdbR_, &percent);
    } else {
        view.receptorPdb = backboneAtomLines(pdbR_);
    }
    if (place_) view.ligands = topModels();
    if (const ClusterResult* clusters = formedClusters()) {
        view.note = std::string("The receptor and the ligands of the ") +
                    (clusters->model == ClusterModel::centre ? "centres" : "best members") + " of the " +
                    std::to_string(view.ligands.size()) + " best clusters (backbones only).";
    } else {
        // fcc may form no cluster (too few poses, none close enough): the view then shows the best poses.
        view.note = std::string(clusters_ ? "No cluster formed. " : "") + "The receptor and the ligands of the " +
                    std::to_string(view.ligands.size()) + " best " +
                    (scores_                  ? "conformations by score (-score)"
                     : hasEnergies(settings_) ? "conformations by energy"
                                              : "conformations, first counted first") +
                    " (backbones only).";
    }
    if (native_) {
        view.note += " The native ligand is drawn in black.";
        const QualityReference* ref = nativeReference_ ? nativeReference_() : nullptr;
        const std::string lines =
            ref != nullptr && ref->complex ? nativeLigandLines(pdbL_, *ref) : backboneAtomLines(*native_);
        // Added after the note has read ligands.size(); pushed earlier, the native ligand would be
        // counted as a model.
        view.ligands.push_back({"native ligand", lines, true, true});
    }
    view.note += " Tick a box to show or hide a molecule; drag to turn, scroll to zoom.";
    view_ = std::move(view);
}

void ViewAnalysis::addToReport(ReportValues& report) const {
    // Before finish has run there is no view, and the report is left as it is.
    if (view_) report.view = *view_;
}

}  // namespace ostrel
