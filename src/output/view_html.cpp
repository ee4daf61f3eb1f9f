/*
 * Writes the report's 3D view: a section with the viewer box, the checkboxes and the molecules as
 * PDB text, and separately the scripts that draw them. The two halves meet only through names in
 * the markup, namely the ids, the class "molecule" and the data attributes, which drawScript
 * reads, so a change to one needs the same change in the other. The scripts belong after the
 * section on the page, because drawScript looks up its elements as soon as it runs.
 */
#include "output/view_html.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "output/markup.h"

namespace ostrel {

namespace {

// The models' colours (Tableau 10 without its red, which the propensity uses); the native is black.
constexpr std::array<const char*, 10> modelColours = {"#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd", "#8c564b",
                                                      "#e377c2", "#17becf", "#bcbd22", "#7f7f7f", "#393b79"};
const char* const receptorGrey = "#b8b8b8";
// The propensity's scale, as on the B-factor copies' viewer scripts: light grey to red.
const char* const lowColour = "#e6e6e6";
// Both ends of the scale have to be "#" and six hex digits, as drawScript cuts two digits per
// channel out of them.
const char* const highColour = "#d62728";

// The index is the model's place in the list of ligands, and a native uses up a place too. The
// colours start again after ten, so places 0 and 10 look alike. Checkbox and molecule pass the
// same index, which makes the swatch match the model.
std::string colourOf(const ReportViewModel& m, std::size_t i) {
    return m.native ? "#000000" : modelColours[i % modelColours.size()];
}

// Text inside <script>: "</script" would end it early and "<!--" would change
// how the rest is read; in the library both can only be in strings or patterns,
// where "<\\/" and "<\\!" mean the same.
std::string scriptText(const std::string& text) {
    // HTML reads tag names without regard to case, so "</SCRIPT" would end the element as well.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The word must be given in lower case, since only the text is lowered. A word that would run
    // past the end counts as no match.
    auto at = [&](std::size_t i, std::string_view word) {
        if (i + word.size() > text.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (lower(text[i + k]) != word[k]) return false;
        }
        return true;
    };
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t copied = 0;  // the library is large: copied in runs between the '<' that need a mark
    for (std::size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
        if (!at(i + 1, "/script") && !at(i + 1, "!--")) continue;
        // Copies up to and including the '<', then adds the backslash, so "</script>" becomes
        // "<\/script>". The next run starts right after the '<'.
        out.append(text, copied, i + 1 - copied);
        out.push_back('\\');
        copied = i + 1;
    }
    // The rest after the last mark, or the whole text when nothing needed one.
    out.append(text, copied, std::string::npos);
    return out;
}

// Serves both the visible label and the data-top attribute, which drawScript reads back as a
// number, so it must stay a plain number without a percent sign.
std::string percentText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Turns the temperature factor (100 x the fraction) into the scale's colour.
const char* const drawScript =
    "(function () {\n"
    "  var box = document.getElementById('view3d');\n"
    "  if (typeof $3Dmol === 'undefined') return;\n"
    "  var top = parseFloat(box.dataset.top), low = box.dataset.low, high = box.dataset.high;\n"
    "  function channel(c, i) { return parseInt(c.substr(1 + 2 * i, 2), 16); }\n"
    "  function scale(b) {\n"
    "    var t = Math.max(0, Math.min(1, b / top)), c = 0;\n"
    "    for (var i = 0; i < 3; ++i) c = c * 256 + Math.round(channel(low, i) + t * (channel(high, i) - channel(low, "
    "i)));\n"
    "    return c;\n"
    "  }\n"
    "  box.textContent = '';\n"
    "  var viewer = $3Dmol.createViewer(box, {backgroundColor: 'white', antialias: true});\n"
    "  document.querySelectorAll('script.molecule').forEach(function (s) {\n"
    "    var model = viewer.addModel(s.textContent, 'pdb');\n"
    "    var colour = s.dataset.colour;\n"
    "    model.setStyle({}, {cartoon: colour === 'propensity' ? {colorfunc: function (a) { return scale(a.b); }}\n"
    "                                                      : {color: colour}});\n"
    "    var toggle = document.getElementById(s.dataset.toggle);\n"
    "    if (!toggle.checked) model.hide();\n"
    "    toggle.addEventListener('change', function () {\n"
    "      if (toggle.checked) model.show(); else model.hide();\n"
    "      viewer.render();\n"
    "    });\n"
    "  });\n"
    "  viewer.zoomTo();\n"
    "  viewer.render();\n"
    "})();\n";

}  // namespace

std::string formatViewSection(const ReportView& view, bool withLibrary) {
    std::string h = "<section id=\"view\">\n<h2>3D view</h2>\n";
    h += "<p>" + escaped(view.note) + "</p>\n";
    h += "<div class=\"view3d\">\n<div class=\"viewbox\">";
    // The scale travels to drawScript in these attributes. Its top must be above 0, as temperature
    // factors are divided by it and held to 0..1. With a top of 40 a factor of 20 lies halfway:
    // red 230 to 214 gives 222, green 230 to 39 gives 135, blue 230 to 40 gives 135.
    h += "<div id=\"view3d\" data-top=\"" + percentText(view.percentTop) + "\" data-low=\"" + lowColour +
         "\" data-high=\"" + highColour + "\">";
    // This message stays on the page because drawScript returns before it clears the box when
    // $3Dmol is not defined. With the library the box starts empty.
    if (!withLibrary) {
        h += "<p class=\"missing\">The 3D viewer is missing: this Ostrel was built without 3Dmol.js (npm or its "
             "registry was not reachable when the build folder was configured). Configure the build again with "
             "npm at hand; every other part of this page is complete.</p>";
    }
    h += "</div></div>\n<div class=\"toggles\">\n";
    // The id is what data-toggle of the receptor's molecule names further down. The checkbox's
    // state when the page loads also decides whether the model is shown at first.
    h += "<label><input type=\"checkbox\" id=\"show-receptor\" checked> <span class=\"swatch\" style=\"background:";
    h += view.byPropensity ? std::string("linear-gradient(90deg,") + lowColour + "," + highColour + ")" : receptorGrey;
    h += "\"></span> " + escaped(view.receptorLabel) + "</label>\n";
    if (view.byPropensity) {
        h += "<p class=\"key\">receptor colour: the fraction of the conformations with the residue in the interface, "
             "0 % <span class=\"bar\"></span> " +
             percentText(view.percentTop) + " %</p>\n";
    }
    // The ids are numbered by position, so this loop and the one that writes the molecules must go
    // over the same list in the same order.
    for (std::size_t i = 0; i < view.ligands.size(); ++i) {
        const ReportViewModel& m = view.ligands[i];
        h += "<label><input type=\"checkbox\" id=\"show-" + std::to_string(i) + "\"" + (m.shown ? " checked" : "") +
             "> <span class=\"swatch\" style=\"background:" + colourOf(m, i) + "\"></span> " + escaped(m.label) +
             "</label>\n";
    }
    h += "</div>\n</div>\n";
    // The type text/plain keeps the browser from running the element, and drawScript reads its
    // text as PDB. Entities are not decoded inside a script element, so the text goes through
    // scriptText and not escaped().
    h += "<script type=\"text/plain\" class=\"molecule\" data-toggle=\"show-receptor\" data-colour=\"";
    // "propensity" is no colour but the word drawScript tests for to colour each atom by its
    // temperature factor; other values are used as the cartoon's colour.
    h += view.byPropensity ? "propensity" : receptorGrey;
    h += "\">\n" + scriptText(view.receptorPdb) + "</script>\n";
    for (std::size_t i = 0; i < view.ligands.size(); ++i) {
        h += "<script type=\"text/plain\" class=\"molecule\" data-toggle=\"show-" + std::to_string(i) +
             "\" data-colour=\"" + colourOf(view.ligands[i], i) + "\">\n" + scriptText(view.ligands[i].pdb) +
             "</script>\n";
    }
    h += "</section>\n";
    return h;
}

// The library's element comes first, since drawScript uses $3Dmol at once. drawScript itself holds
// neither of the sequences that scriptText marks and goes in unchanged.
std::string formatViewScripts(const ReportView&, const std::string& library) {
    return "<script>\n" + scriptText(library) + "\n</script>\n<script>\n" + drawScript + "</script>\n";
}

}  // namespace ostrel
