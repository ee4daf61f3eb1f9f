/*
 * Returns OSTREL_VERSION through one function, as a string view.
 */
#include "core/version.h"

namespace ostrel {

std::string_view projectVersion() { return OSTREL_VERSION; }

}  // namespace ostrel
