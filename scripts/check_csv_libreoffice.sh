#!/usr/bin/env bash
# Opens what `zelvanor-cli export` writes in LibreOffice Calc, headless, in both encodings, and
# checks that every cell reads as written: a sample meeting is imported, a few horse and race
# names are given commas, double quotes, line breaks and characters only code page 932 holds
# (① ㈱ 髙), both exports are written in UTF-8 and in cp932, and each file is converted by
# LibreOffice's CSV import (UTF-8, and Japanese Windows-932 / Shift-JIS) into UTF-8 CSV with every
# cell quoted, which is then compared cell by cell with the original read as RFC 4180.
#
#   scripts/check_csv_libreoffice.sh [BUILD_DIR]        (default build)
#
# Installs libreoffice-calc-nogui when it is missing. Not part of ./test.sh: LibreOffice is large
# and slow to start. Exits non-zero when a cell differs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
zelvanor_install_deps "${ZELVANOR_CSV_CHECK_PACKAGES[@]}"

build=${1:-build}
cli=$build/src/cli/zelvanor-cli
sample=$build/tools/zelvanor-sample
for tool in "$cli" "$sample"; do
  [[ -x $tool ]] || { echo "missing $tool: build zelvanor-cli and zelvanor-sample first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sample" --size meeting --seed 11 --out "$work/arc" > /dev/null
"$cli" --data "$work/data" import "$work"/arc/{kisi,chok,umaj,sei1}.lzh > /dev/null
meeting=$("$cli" --data "$work/data" meetings --json | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["meeting"])')

# Names a spreadsheet must not split or misread.
python3 - "$work/data/tran.mdb" "$meeting" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
entries = "U" + sys.argv[2][1:]
names = ["カンマ,ホース", 'クォート"ホース"', "改行\r\nホース", "①㈱髙ホース", "ｶﾀｶﾅ～ﾎｰｽ"]
rows = [r[0] for r in db.execute(f"SELECT rowid FROM {entries} ORDER BY rowid LIMIT {len(names)}")]
for rowid, name in zip(rows, names):
    db.execute(f"UPDATE {entries} SET bamei = ? WHERE rowid = ?", (name, rowid))
db.execute(f"UPDATE {sys.argv[2]} SET hondai = ? WHERE bango = 11", ("記念,\"特別\"①ステークス",))
db.commit()
PY

status=0
for kind in cards results; do
  "$cli" --data "$work/data" export "$kind" --out "$work/$kind-utf8.csv" 2> /dev/null
  "$cli" --data "$work/data" export "$kind" --encoding cp932 --out "$work/$kind-cp932.csv" 2> /dev/null
  # LibreOffice's character set numbers: 76 UTF-8, 60 Japanese (Windows-932), 64 Japanese
  # (Shift-JIS).
  for case in "utf8 76" "cp932 60" "cp932 64"; do
    set -- $case
    encoding=$1 charset=$2
    source=$work/$kind-$encoding.csv
    columns=$(python3 -c 'import csv,sys; f=open(sys.argv[1],encoding=sys.argv[2],newline=""); print(len(next(csv.reader(f))))' \
      "$source" "$([[ $encoding == utf8 ]] && echo utf-8-sig || echo cp932)")
    # Every column read as text (format 2), and once with Calc's own detection (format 1).
    for detect in text standard; do
      format=$([[ $detect == text ]] && echo 2 || echo 1)
      formats=$(python3 -c "print('/'.join(f'{c}/$format' for c in range(1, $columns + 1)))")
      out=$work/out-$kind-$encoding-$charset-$detect
      mkdir -p "$out"
      soffice --headless --norestore -env:UserInstallation=file://$work/profile \
        --infilter="CSV:44,34,$charset,1,$formats" \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,false' \
        --outdir "$out" "$source" > /dev/null 2>&1
      if python3 - "$source" "$encoding" "$out/$(basename "$source")" "$detect" <<'PY'
import csv, io, sys
source, encoding, converted, detect = sys.argv[1:]
written = list(csv.reader(io.open(source, encoding="utf-8-sig" if encoding == "utf8" else "cp932", newline="")))
read = list(csv.reader(io.open(converted, encoding="utf-8", newline="")))
def same(a, b):
    # LibreOffice ends a line inside a cell with LF; with its own detection a number is a number.
    a, b = a.replace("\r\n", "\n"), b.replace("\r\n", "\n")
    if a == b: return True
    if detect == "standard":
        try: return float(a) == float(b)
        except ValueError: return False
    return False
bad = [(r, c, w, g) for r, (wr, gr) in enumerate(zip(written, read))
       for c, (w, g) in enumerate(zip(wr + [""] * (len(gr) - len(wr)), gr + [""] * (len(wr) - len(gr))))
       if not same(w, g)]
cells = sum(len(r) for r in written)
if len(written) != len(read) or bad:
    print(f"  {len(written)} rows written, {len(read)} read; {len(bad)} cells differ")
    for r, c, w, g in bad[:8]: print(f"    row {r + 1} column {c + 1}: {w!r} read as {g!r}")
    sys.exit(1)
print(f"  {len(written)} rows, {cells} cells, every one as written")
PY
      then echo "ok   $kind $encoding (LibreOffice charset $charset, $detect columns)"
      else echo "FAIL $kind $encoding (LibreOffice charset $charset, $detect columns)"; status=1
      fi
    done
  done
done
exit $status
