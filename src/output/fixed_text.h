#pragma once
// printf's "%.Nf" of the values a table or picture mostly holds, without
// printf's or to_chars's general machinery.

namespace ostrel {

// Room the text of shortFixed needs at most.
inline constexpr int shortFixedRoom = 32;

// printf's "%.Nf" (N = precision, 0 to 6) of v into to, when v is finite and
// below 10^9 in magnitude: the end of the text; null for any other v, which
// the caller prints as before.
char* shortFixed(char* to, double v, int precision);

}  // namespace ostrel
