#pragma once
// The columns of an ATOM line past the coordinates, held to what PDB readers
// accept; ZDOCK's marked files (.pdb.ms) keep atom types and charges there.
#include <string>
#include <string_view>

namespace ostrel {

// True when columns 55-80 are blank or PDB values: occupancy 0 to 1,
// a temperature factor, blanks to column 72, a segment, an element of one or
// two letters, a charge such as "2+"; nothing past column 80.
bool hasPdbTail(std::string_view line);

// The line's first 54 columns, then occupancy 1.00, temperature factor 0.00
// and, in columns 77-78, the element its atom name (columns 13-16) gives.
std::string withPlainTail(std::string_view line);

// Columns 7-11: serial as "%5d", or hybrid-36 ("A0000" is 100000) past 99999.
void setSerial(std::string& line, long serial);

}  // namespace ostrel
