#!/usr/bin/env bash
# Builds the Debian package zelvanor_<version>_<arch>.deb in build-package/ and checks it with
# lintian.
#   scripts/package.sh            build, package, lintian
#   CMAKE_EXTRA_OPTIONS=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache scripts/package.sh   the same with ccache
# The build uses Debian's hardening flags (dpkg-buildflags) and the prefix /usr; the binaries
# are stripped in the package.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zelvanor_install_deps dpkg-dev lintian
BUILD_DIR=${BUILD_DIR:-build-package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DZELVANOR_BUILD_TESTS=OFF -DZELVANOR_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  ${CMAKE_EXTRA_OPTIONS:-}
cmake --build "$BUILD_DIR"
rm -f "$BUILD_DIR"/zelvanor_*.deb
(cd "$BUILD_DIR" && cpack -G DEB)
deb=$(ls "$BUILD_DIR"/zelvanor_*.deb)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
# Errors fail the script; warnings and notes are printed for the reader.
lintian --fail-on error --display-info "$deb"
