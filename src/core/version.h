#pragma once
// The project's version, as CMake's project() gives it.
#include <string_view>

namespace ostrel {

std::string_view projectVersion();  // "0.1.0"

}  // namespace ostrel
