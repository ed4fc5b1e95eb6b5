#pragma once

#include <string>
#include <string_view>

namespace zelvanor {

// The program's version, from project(VERSION) in CMakeLists.txt, the one place it is written.
std::string_view programVersion();

// What --version prints: the program's name, a space and the version ("zelvanor-cli 1.0.0").
std::string versionLine(std::string_view program);

}  // namespace zelvanor
