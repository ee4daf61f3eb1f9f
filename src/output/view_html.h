#pragma once
// The report page's 3D view: a 3Dmol.js viewer inlined with the molecules it
// shows, each toggled by a box; without the library, a line that says so
// where the view would be.
#include <optional>
#include <string>

#include "values/report_values.h"

namespace ostrel {

// The section, from <section> to </section>.
std::string formatViewSection(const ReportView& view, bool withLibrary);

// The scripts that go at the end of the page: the library, then what draws the view.
std::string formatViewScripts(const ReportView& view, const std::string& library);

}  // namespace ostrel
