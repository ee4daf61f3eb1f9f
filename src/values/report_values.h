#pragma once
// What the report page shows: what the run wrote, gathered. Each analysis
// fills its own section; a section left empty is not shown.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// A file of the run, named relative to the report's folder.
struct ReportFile {
    std::string name;
    std::string what;
};

// A plain table; with sortable, a click on a column's name sorts by it.
struct ReportTable {
    std::string caption;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    // The column whose cells are file names to link (a cluster's model file, its
    // path from the page's folder; the link shows the name alone); -1: none.
    int linkColumn = -1;
    int textColumn = -1;  // a column of text, left-aligned even where a cell looks like a number; -1: none
    bool sortable = false;
};

struct ReportSection {
    std::string heading;
    std::vector<std::string> lines;  // short paragraphs of plain text
    std::string svg;                 // a picture the run wrote, inlined; empty: none
    std::string secondSvg;           // another, below the first (the score's funnel); empty: none
    std::vector<ReportTable> tables;
    std::vector<ReportFile> files;
};

// The 3D view: the receptor and the top models' ligands (and the native
// ligand), each as PDB text of its backbone, shown by a viewer inlined in the page.
struct ReportViewModel {
    std::string label;    // what the toggle says: "cluster 1: conformation 765, 12 conformations"
    std::string pdb;      // ATOM lines: N, CA, C and O of every residue
    bool shown = false;   // on when the page opens
    bool native = false;  // the native ligand, drawn apart from the models
};

struct ReportView {
    std::string note;  // a line above the view: what it shows and how it is ranked
    std::string receptorLabel;
    std::string receptorPdb;  // the temperature factor holds 100 x the propensity fraction, with propensity
    bool byPropensity = false;
    double percentTop = 100;               // the colour scale's top with propensity
    std::vector<ReportViewModel> ligands;  // rank order, the native last
};

struct ReportValues {
    std::string title;
    std::string commandLine;
    std::string version;                                      // Ostrel's, as CMake's project() gives it
    std::vector<std::pair<std::string, std::string>> counts;  // what was read and counted, and how many
    std::vector<ReportFile> files;                            // the run's other outputs
    // In the page's order.
    std::optional<ReportView> view;  // the 3D view, at the top of the page
    // The viewer's code (3Dmol.js) to inline; none: the page says so where the view would be.
    std::optional<std::string> viewerLibrary;
    std::optional<ReportSection> propensity;
    std::optional<ReportSection> quality;
    std::optional<ReportSection> clusters;  // the cluster table, each model file linked
    std::optional<ReportSection> contacts;  // the contact map
};

}  // namespace ostrel
