/*
 * Turns the values of a finished run into one HTML page, with style, pictures and the sorting
 * script written into it. formatReportHtml appends the parts to one string from top to bottom, and
 * the helpers add tables, file lists and sections to that same string. Text is escaped where it
 * enters the page, while SVG pictures go in as markup. Optional parts that are absent leave
 * neither a section nor a link in the navigation line. The scripts come last, because they look up
 * elements that must already be on the page.
 */
#include "output/report_html.h"

#include "output/markup.h"
#include "output/view_html.h"

namespace ostrel {

namespace {

// The selectors table.sortable, td.n and code.command match classes written by table and
// formatReportHtml; a class renamed there has to be renamed here, and sortable in sortScript too.
const char* const style =
    "body{font-family:sans-serif;margin:24px auto;max-width:1240px;padding:0 16px;color:#1a1a1a;line-height:1.4}"
    "h1{font-size:22px}h2{font-size:18px;margin-top:36px;border-bottom:1px solid #ccc;padding-bottom:4px}"
    "code{background:#f3f3f3;padding:2px 4px}"
    "table{border-collapse:collapse;margin:12px 0}caption{text-align:left;font-weight:bold;padding:4px "
    "0;white-space:nowrap}"
    "th,td{border:1px solid #d0d0d0;padding:3px 8px;text-align:left}th{background:#f0f0f0}"
    "table.sortable th{cursor:pointer}table.sortable th:after{content:\" \\2195\";color:#999}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "svg{max-width:100%;height:auto;display:block;margin:12px 0}nav a{margin-right:16px}"
    ".view3d{display:flex;gap:16px;align-items:flex-start}"
    ".viewbox{flex:1 1 auto;border:1px solid #8a8a8a;padding:0}#view3d{position:relative;width:100%;height:600px}"
    ".toggles{flex:0 0 300px;font-size:14px}.toggles label{display:block;margin:3px 0;cursor:pointer}"
    ".swatch{display:inline-block;width:28px;height:12px;vertical-align:middle;border:1px solid #999}"
    ".key{font-size:12px;color:#444;margin:2px 0 10px 0}"
    ".bar{display:inline-block;width:90px;height:10px;vertical-align:middle;background:linear-gradient(90deg,#e6e6e6,#"
    "d62728)}"
    "code.command span{display:inline-block;max-width:100%;overflow-wrap:anywhere}.missing{padding:24px;color:#8a1c1c}";

// A click on a column's name sorts its table by that column, numbers as numbers.
const char* const sortScript =
    "document.querySelectorAll('table.sortable th').forEach(function (th) {\n"
    "  th.addEventListener('click', function () {\n"
    "    var body = th.closest('table').tBodies[0], i = th.cellIndex, up = th.dataset.up !== '1';\n"
    "    var rows = Array.prototype.slice.call(body.rows);\n"
    "    rows.sort(function (a, b) {\n"
    "      var x = a.cells[i].textContent, y = b.cells[i].textContent, p = parseFloat(x), q = parseFloat(y);\n"
    "      var c = isNaN(p) || isNaN(q) ? x.localeCompare(y) : p - q;\n"
    "      return up ? c : -c;\n"
    "    });\n"
    "    th.dataset.up = up ? '1' : '0';\n"
    "    rows.forEach(function (r) { body.appendChild(r); });\n"
    "  });\n"
    "});\n";

// A number, right-aligned: what a column of counts and measures holds.
bool looksNumeric(const std::string& cell) {
    // Looks only at the characters, without parsing: "-1.5e-3" and a lone "-" pass, while "97.3 %"
    // fails on the blank and the percent sign. An empty cell counts as text.
    if (cell.empty()) return false;
    for (const char c : cell) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e')) return false;
    }
    return true;
}

// A file name as a link: relative to the report's folder, the characters a URL
// path cannot hold written as %XX; the text is the name without its folders.
std::string link(const std::string& name) {
    std::string href;
    for (const char c : name) {
        // char may be signed; without the cast a byte of 0x80 or more could be negative and fail
        // the range test below. Such bytes, the parts of UTF-8 letters, are kept as they are.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '/' || c == '~' || u >= 0x80) {
            href.push_back(c);
        } else {
            // One byte becomes two hex digits, high half first: a blank (0x20) gives "%20" and "#"
            // (0x23) gives "%23", which would otherwise start a fragment. "%" itself becomes
            // "%25".
            const char* hex = "0123456789ABCDEF";
            href += '%';
            href += hex[u >> 4];
            href += hex[u & 15];
        }
    }
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is
    // shown.
    return "<a href=\"" + escaped(href) + "\">" + escaped(name.substr(name.find_last_of('/') + 1)) + "</a>";
}

// The picture without its XML declaration: inline SVG in HTML takes none.
std::string inlineSvg(const std::string& svg) {
    if (svg.rfind("<?xml", 0) == 0) {
        const std::size_t end = svg.find("?>");
        // An unclosed declaration passes npos on to start, so it and a file with nothing after the
        // declaration both give an empty string.
        const std::size_t start = end == std::string::npos ? end : svg.find_first_not_of("\r\n", end + 2);
        return start == std::string::npos ? std::string() : svg.substr(start);
    }
    return svg;
}

// The command line, each word kept whole (the browser breaks a line after a
// hyphen otherwise, in the middle of an option): a blank inside quotes is not
// a break.
std::string commandWords(const std::string& line) {
    // The quotes stay part of the word and only switch the splitting off: a 'b c' d gives three
    // spans, the second holding 'b c'. Only single quotes count, and an unclosed one joins the
    // rest of the line into one word.
    std::string h, word;
    bool quoted = false;
    auto flush = [&] {
        // Skipping empty words lets several blanks in a row count as one. The blank between spans
        // is where the browser may break the line.
        if (!word.empty()) h += (h.empty() ? "<span>" : " <span>") + escaped(word) + "</span>";
        word.clear();
    };
    for (const char c : line) {
        if (c == '\'') quoted = !quoted;
        if (c == ' ' && !quoted) {
            flush();
        } else {
            word.push_back(c);
        }
    }
    // The last word has no blank after it, so it is written here.
    flush();
    return h;
}

// Header and rows go into separate thead and tbody because sortScript reorders the rows of the
// first tbody and must leave the header in place. linkColumn and textColumn are compared with the
// cell's index, so a value such as -1 matches no column.
void table(std::string& h, const ReportTable& t) {
    h += t.sortable ? "<table class=\"sortable\">" : "<table>";
    if (!t.caption.empty()) h += "<caption>" + escaped(t.caption) + "</caption>";
    h += "\n<thead><tr>";
    for (const std::string& c : t.columns) h += "<th>" + escaped(c) + "</th>";
    h += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : t.rows) {
        h += "<tr>";
        for (std::size_t i = 0; i < row.size(); ++i) {
            // An empty cell in the link column stays plain, since it names no file to link to.
            const bool linked = static_cast<int>(i) == t.linkColumn && !row[i].empty();
            // A file name stays on one line: it breaks at its hyphens otherwise.
            h += linked                                                        ? "<td style=\"white-space:nowrap\">"
                 : looksNumeric(row[i]) && static_cast<int>(i) != t.textColumn ? "<td class=\"n\">"
                                                                               : "<td>";
            h += linked ? link(row[i]) : escaped(row[i]);
            h += "</td>";
        }
        h += "</tr>\n";
    }
    h += "</tbody></table>\n";
}

void files(std::string& h, const std::vector<ReportFile>& list) {
    // Returns early so that no empty list appears on the page.
    if (list.empty()) return;
    h += "<ul>\n";
    for (const ReportFile& f : list) h += "<li>" + link(f.name) + ": " + escaped(f.what) + "</li>\n";
    h += "</ul>\n";
}

// An absent section writes nothing. The id is the target of the navigation link, so both have to
// come from the same entry of parts.
void section(std::string& h, const char* id, const std::optional<ReportSection>& s) {
    if (!s) return;
    h += std::string("<section id=\"") + id + "\">\n<h2>" + escaped(s->heading) + "</h2>\n";
    for (const std::string& line : s->lines) h += "<p>" + escaped(line) + "</p>\n";
    // Not escaped, as the browser has to read it as markup; the string must therefore be a
    // complete SVG element.
    if (!s->svg.empty()) h += inlineSvg(s->svg);
    if (!s->secondSvg.empty()) h += inlineSvg(s->secondSvg);
    for (const ReportTable& t : s->tables) table(h, t);
    files(h, s->files);
    h += "</section>\n";
}

}  // namespace

std::string reportFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand) {
    return outputDir + "/" + receptor + "-" + ligand + "_report.html";
}

std::string formatReportHtml(const ReportValues& report) {
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    h += "<title>" + escaped(report.title) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
    h += "<h1>" + escaped(report.title) + "</h1>\n";
    h += "<p><code class=\"command\">" + commandWords(report.commandLine) + "</code></p>\n";
    if (!report.version.empty()) h += "<p>Written by Ostrel " + escaped(report.version) + ".</p>\n";
    // Drives both the navigation and the sections, so their ids and order cannot drift apart. The
    // entries point into report instead of copying its sections, which is fine as they are used
    // only during this call.
    const std::pair<const char*, const std::optional<ReportSection>*> parts[] = {{"propensity", &report.propensity},
                                                                                 {"quality", &report.quality},
                                                                                 {"clusters", &report.clusters},
                                                                                 {"contacts", &report.contacts}};
    std::string nav;
    if (report.view) nav += "<a href=\"#view\">3D view</a>";
    for (const auto& [id, s] : parts) {
        // s points to an optional: *s asks whether the section exists, and (*s)-> reaches into it.
        if (*s) nav += std::string("<a href=\"#") + id + "\">" + escaped((*s)->heading) + "</a>";
    }
    if (!nav.empty()) h += "<nav>" + nav + "</nav>\n";
    if (!report.counts.empty()) {
        // The counts borrow the general table writer; its numbers are right-aligned by
        // looksNumeric like those of other tables.
        ReportTable counts;
        counts.columns = {"what", "number"};
        for (const auto& [what, n] : report.counts) counts.rows.push_back({what, n});
        table(h, counts);
    }
    // The section is written even without the viewer library and is told so by the flag; the
    // viewer's scripts below need both.
    if (report.view) h += formatViewSection(*report.view, report.viewerLibrary.has_value());
    files(h, report.files);
    for (const auto& [id, s] : parts) section(h, id, *s);
    h += "<script>\n";
    // Runs as soon as the browser reads it, so it has to follow the tables it attaches to. The
    // first click on a heading sorts upwards and the next one downwards; appendChild moves the
    // existing rows rather than copying them.
    h += sortScript;
    h += "</script>\n";
    if (report.view && report.viewerLibrary) h += formatViewScripts(*report.view, *report.viewerLibrary);
    h += "</body>\n</html>\n";
    return h;
}

}  // namespace ostrel
