#pragma once
// Text that goes into the SVG pictures and the report page.
#include <string>
#include <vector>

namespace ostrel {

// Names come from the command line and the input files: any bytes. XML and
// HTML text take neither control bytes nor broken UTF-8, which become "?";
// the five markup characters are escaped, so the result also fits an attribute.
std::string escaped(const std::string& text);

// A coordinate or length with two decimals, as every picture writes them.
std::string px(double v);
// px(v) appended to s.
void appendPx(std::string& s, double v);

// SVG <text> (escaped) and <line> elements at px() coordinates, as the
// pictures write them; extra holds further attributes, blank first.
void svgText(std::string& s, double x, double y, const std::string& content, const char* anchor = "start",
             const std::string& extra = "");
void svgLine(std::string& s, double x1, double y1, double x2, double y2, const char* colour, const char* extra = "");

// A title cut at blanks into lines of at most maxChars characters (a longer
// word stands alone on its line): what a picture of a fixed width does with a
// long one.
std::vector<std::string> wrapLines(const std::string& text, std::size_t maxChars);

// The estimated width of a bold 16 px title's character in the pictures, with room to spare.
inline constexpr double titleCharWidth = 9.8;

}  // namespace ostrel
