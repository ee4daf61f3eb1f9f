#pragma once
// printf's "%.Nf" for N up to 4, without printf's cost: the many coordinates
// of the pictures and the report's 3D view.
#include <cstddef>

namespace ostrel {

// Writes into text (room for at least 32 characters) what "%.<precision>f"
// prints of v and returns its length; 0 where v is not finite or at least
// 1e12 in magnitude, or precision is above 4 (the caller then prints it).
std::size_t fixedText(char* text, double v, int precision);

}  // namespace ostrel
