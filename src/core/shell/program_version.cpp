/*
 * Builds the version strings from ZELVANOR_VERSION, which the build must define or compilation
 * stops with an error.
 */
#include "core/shell/program_version.hpp"

#ifndef ZELVANOR_VERSION
#error "ZELVANOR_VERSION comes from src/core/CMakeLists.txt"
#endif

namespace zelvanor {

std::string_view programVersion() {
    return ZELVANOR_VERSION;
}

std::string versionLine(std::string_view program) {
    std::string line(program);
    line += ' ';
    line += programVersion();
    return line;
}

}  // namespace zelvanor
