#pragma once
// Plain decimal numbers, an optional minus sign, digits and an optional
// fraction ("-12.345", "7", "0.5"), read the fast way: exactly, with a few
// integer operations and one division. A text of any other form, or one whose
// rounding the fast way cannot be sure of, is left to the general readers
// (strtod, from_chars), which give the same value for what the fast way reads.
#include <string_view>

namespace ostrel {

// The double nearest the number: strtod's value. False: not read.
bool plainDecimalToDouble(std::string_view text, double& value);

// The float nearest the number (not the float nearest that double): what
// from_chars gives a float. False: not read.
bool plainDecimalToFloat(std::string_view text, float& value);

}  // namespace ostrel
