#pragma once
// The 3D viewer's code the report page inlines (3Dmol.js, from npm at build
// time): beside the binary in a build folder, or in share/ostrel/ of the
// prefix it was installed to.
#include <optional>
#include <string>

namespace ostrel {

inline constexpr const char* viewerLibraryName = "3Dmol-min.js";

// The places looked at, in order, for a binary at exe: EXE_DIR/3Dmol-min.js,
// then EXE_DIR/../share/ostrel/3Dmol-min.js.
std::string viewerLibraryPlaces(const std::string& exe, int which);

// The library's text, or none when it is in neither place (or unreadable).
std::optional<std::string> readViewerLibrary();

}  // namespace ostrel
