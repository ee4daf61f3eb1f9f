#pragma once
// Text that goes into the SVG pictures and the report page.
#include <string>

namespace ostrel {

// Names come from the command line and the input files: any bytes. XML and
// HTML text take neither control bytes nor broken UTF-8, which become "?";
// the five markup characters are escaped, so the result also fits an attribute.
std::string escaped(const std::string& text);

// A coordinate or length with two decimals, as every picture writes them.
std::string px(double v);

}  // namespace ostrel
