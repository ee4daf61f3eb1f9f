/*
 * Builds the success page as one HTML string: the chart, a table of counts per set, and a table of
 * first ranks per case. The list of shown rankings is made once and drives the headings and the
 * cells of both tables, which keeps their columns in line. Set names, case names and labels are
 * escaped on the way in, while the chart is taken as finished markup.
 */
#include "output/success_page.h"

#include <algorithm>

#include "output/markup.h"
#include "output/success_table.h"

namespace ostrel {

namespace {

// The content goes in as it is, so text from outside has to pass through escaped() first; numbers
// need no such step. The tag is used for both the opening and the closing mark, so it must be a
// bare name. Cells with a class are therefore written out by hand.
std::string cell(const std::string& content, const char* tag = "td") {
    return std::string("<") + tag + ">" + content + "</" + tag + ">";
}

}  // namespace

std::string formatSuccessPage(const std::vector<CaseSuccess>& cases, const std::vector<SetSuccess>& counts,
                              const std::string& svg) {
    // Only the rankings that some case has: a benchmark without -score shows no empty score columns.
    std::vector<std::size_t> shown;
    // The index r stands for the same ranking in successRankingNames, in a set's hits and in a
    // case's rankings, so the three must keep one order.
    for (std::size_t r = 0; r < successRankingNames.size(); ++r) {
        if (std::any_of(counts.begin(), counts.end(), [r](const SetSuccess& s) { return s.hits[r].has_value(); })) {
            shown.push_back(r);
        }
    }
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Success over " +
                      std::to_string(cases.size()) +
                      " runs</title>\n<style>\nbody { font-family: sans-serif; margin: 24px; color: #222; }\n"
                      "table { border-collapse: collapse; margin: 12px 0 24px; font-size: 13px; }\n"
                      "th, td { border: 1px solid #ccc; padding: 3px 8px; text-align: right; }\n"
                      "th { background: #f0f0f0; } th:first-child, td:first-child, .label { text-align: left; }\n"
                      "svg { max-width: 100%; height: auto; }\n"
                      ".none { color: #999; }\n</style>\n</head>\n<body>\n";
    out += "<h1>Success over " + std::to_string(cases.size()) + " runs</h1>\n";
    out +=
        "<p>A success: a pose of CAPRI class acceptable or better among the first K of a ranking "
        "(by cluster: the pose each cluster offers as its model, in cluster rank order).</p>\n";
    // Put inline and unescaped, so the chart needs no picture file beside the page.
    out += svg;
    out += "<h2>Cases with a success</h2>\n<table>\n<tr>" + cell("set", "th") + cell("cases", "th");
    for (const std::size_t r : shown) {
        // The heading needs the rank itself, whereas the cells below need its position in hits.
        // Two shown rankings and the ranks 1, 5 and 10 make six columns.
        for (const std::size_t k : successCountRanks) {
            out += cell(std::string("top ") + std::to_string(k) + " by " + successRankingNames[r], "th");
        }
    }
    out += "</tr>\n";
    for (const SetSuccess& set : counts) {
        out += "<tr>" + cell(escaped(set.set)) + cell(std::to_string(set.cases));
        for (const std::size_t r : shown) {
            for (std::size_t k = 0; k < successCountRanks.size(); ++k) {
                // A set without this ranking gets an empty cell, not 0: zero would say that its
                // cases were ranked and none succeeded. The cell itself is still written, or the
                // later counts would slide to the left.
                out += cell(set.hits[r] ? std::to_string((*set.hits[r])[k]) : std::string());
            }
        }
        out += "</tr>\n";
    }
    out += "</table>\n<h2>First ranks of an acceptable, medium and high pose</h2>\n<table>\n<tr>" + cell("case", "th") +
           "<th class=\"label\">class</th>" + cell("poses", "th");
    for (const std::size_t r : shown) {
        for (const char* level : {"acceptable", "medium", "high"}) {
            out += cell(std::string(level) + " by " + successRankingNames[r], "th");
        }
    }
    out += "</tr>\n";
    for (const CaseSuccess& one : cases) {
        out += "<tr>" + cell(escaped(one.name)) + "<td class=\"label\">" + escaped(one.label) + "</td>" +
               cell(std::to_string(one.conformations));
        for (const std::size_t r : shown) {
            const std::optional<RankingSuccess>& ranking = one.rankings[r];
            // The three positions follow the order of the headings above: acceptable, medium,
            // high.
            for (std::size_t c = 0; c < 3; ++c) {
                // Three outcomes are kept apart: an empty cell when the run has no such ranking, a
                // grey "none" when it has one but no ranked pose reaches the class, and otherwise
                // the rank.
                if (!ranking) {
                    out += cell("");
                } else if (!ranking->first[c]) {
                    out += "<td class=\"none\">none</td>";
                } else {
                    out += cell(firstRankText(ranking->first[c]));
                }
            }
        }
        out += "</tr>\n";
    }
    // The link is relative, so it works when success.tsv lies in the same folder as the page.
    out +=
        "</table>\n<p>The same figures, and the best class among the top 1, 5 and 10 of each ranking, are in "
        "<a href=\"success.tsv\">success.tsv</a>.</p>\n</body>\n</html>\n";
    return out;
}

}  // namespace ostrel
