#!/usr/bin/env bash
# check_install.sh BUILD_DIR VERSION ZELVANOR_SAMPLE WITH_GUI
# Installs BUILD_DIR into a scratch prefix and checks the installed tree: every file in place,
# the desktop entry and the metainfo valid, both programs answering --version, the manual pages
# rendering, the bash completion offering the commands and the stored meetings, and the data
# of an installed program landing in the per-user data folder rather than beside it.
set -euo pipefail
build=$1 version=$2 sample=$3 with_gui=$4
id=org.zelvanor.Zelvanor
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/zelvanor-cli
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/bash-completion/completions/zelvanor-cli
  share/man/man1/zelvanor.1.gz share/man/man1/zelvanor-cli.1.gz
  share/man/ja/man1/zelvanor.1.gz share/man/ja/man1/zelvanor-cli.1.gz
  share/doc/zelvanor/copyright share/doc/zelvanor/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x$size/apps/$id.png)
done
[ "$with_gui" = 1 ] && expected+=(bin/zelvanor)
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
for png in "$prefix"/share/icons/hicolor/*x*/apps/$id.png; do
  size=${png%/apps/*}; size=${size##*/}
  # The PNG header holds width and height as big-endian 32-bit numbers at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "$size" ] || fail "$png is $dims"
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "desktop entry's icon"
# --no-net: the screenshot and home page are placeholders no test may depend on reaching.
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "metainfo: $(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "metainfo names no release $version"

# Run from the scratch home, so nothing of the user's is read or written.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data
mkdir -p "$HOME"
out=$("$prefix/bin/zelvanor-cli" --version)
[ "$out" = "zelvanor-cli $version" ] || fail "zelvanor-cli --version said '$out'"
if [ "$with_gui" = 1 ]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zelvanor" --version)
  [ "$out" = "zelvanor $version" ] || fail "zelvanor --version said '$out'"
fi

for page in man/man1/zelvanor.1.gz man/man1/zelvanor-cli.1.gz \
            man/ja/man1/zelvanor.1.gz man/ja/man1/zelvanor-cli.1.gz; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/$page" 2>"$scratch/warnings") ||
    fail "man -l $page"
  [ -s "$scratch/warnings" ] && fail "$page: $(cat "$scratch/warnings")"
  grep -q "Zelvanor $version" <<<"$text" || fail "$page does not show version $version"
done
# Every command and option the program lists is in its manual pages.
commands=$("$prefix/bin/zelvanor-cli" --help | awk '/^コマンド:/ {on = 1; next} on && /^  [a-z]/ {print $1}')
[ -n "$commands" ] || fail "no commands read from zelvanor-cli --help"
for page in man/man1/zelvanor-cli.1.gz man/ja/man1/zelvanor-cli.1.gz; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/$page" 2>/dev/null)
  # The tags of the commands' section: "card MEETING [RACE] [--json]", "jockeys, trainers …".
  tags=$(awk '/^(COMMANDS|コマンド)$/ {on = 1; next} /^[^ ]/ {on = 0} on' <<<"$text" |
         grep -E '^       [a-z]')
  for c in $commands; do
    grep -qE "^       $c([ ,]|$)|, $c([ ,]|$)" <<<"$tags" || fail "$page has no command $c"
    for o in $("$prefix/bin/zelvanor-cli" "$c" --help | grep -oE -- '--[a-z]+' | sort -u); do
      grep -q -- "$o" <<<"$text" || fail "$page has no option $o of $c"
    done
  done
done

# The installed program's data goes to the per-user folder, not into the prefix's bin.
mast=$("$prefix/bin/zelvanor-cli" init)
[ "$mast" = "$XDG_DATA_HOME/zelvanor/mast.mdb" ] || fail "init wrote $mast"
leftover=$(ls -A "$prefix/bin" | grep -v -x -e zelvanor -e zelvanor-cli || true)
[ -z "$leftover" ] || fail "left in bin: $leftover"

# The completion: every command of --help, a command's options, and the stored meetings.
"$sample" --size meeting --out "$scratch/sample" >/dev/null
data=$scratch/data
"$prefix/bin/zelvanor-cli" --data "$data" import "$scratch/sample"/*.lzh >/dev/null
meetings=$("$prefix/bin/zelvanor-cli" --data "$data" meetings | awk '{print $1}')
complete_words() {
  # Completes the last word of "$@" as bash would, with the installed program first on PATH.
  PATH="$prefix/bin:$PATH" bash -c '
    complete() { :; }
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    compopt() { :; }
    _zelvanor_cli
    printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$prefix/share/bash-completion/completions/zelvanor-cli" "$@" | sort
}
[ "$(complete_words zelvanor-cli '')" = "$(sort <<<"$commands")" ] ||
  fail "completed commands: $(complete_words zelvanor-cli '' | tr '\n' ' ') against $commands"
[ "$(complete_words zelvanor-cli --data "$data" card '')" = "$(sort <<<"$meetings")" ] ||
  fail "completed meetings: $(complete_words zelvanor-cli --data "$data" card '')"
[ "$(complete_words zelvanor-cli payback D01 --tickets '')" = "$(printf '1\n3\n6')" ] ||
  fail "completed --tickets"
[ "$(complete_words zelvanor-cli --data "$scratch/none" card '')" = "" ] || fail "completion without data"
[ ! -e "$scratch/none" ] || fail "the completion made the data folder"

[ $failures -eq 0 ] && echo "installed tree checked: $prefix"
exit $((failures > 0))
