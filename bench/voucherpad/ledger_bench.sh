#!/usr/bin/env bash
# The ledger fill against its peers, as whole processes on generated rows:
# ratios of wall time, medians of pairs run in turn (A B A B), all in one run.
#   (a) the shortest python-uno loop on one running engine (ledger_python.py);
#   (b) for PDF, soffice --convert-to pdf on the python loop's .doc files.
# Also the cost per row at 50, 200 and 1,000 rows, and each run's largest
# process (an engine) at its peak.
#
# usage: bench/voucherpad/ledger_bench.sh [BUILD] [PAIRS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
pairs=${2:-2}
batch="$build/bin/voucherpad-batch"
template="$build/bin/帳票入力の例.doc"
work=$(mktemp -d /tmp/ledger-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY

# N rows with every field filled, as a spreadsheet writes them (UTF-8, BOM).
ledger() {
    python3 - "$1" "$work/rows$1.csv" <<'PY'
import sys
n, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w", encoding="utf-8-sig", newline="") as f:
    f.write("金額,加入者名,郵便番号,住所１,住所２,団体名,氏名,電話番号\r\n")
    for i in range(1, n + 1):
        f.write(f"{(i * 7919) % 90000 + 1000},青葉システム{i},101-{i % 10000:04d},東京都渋谷区渋谷2-15-{i},"
                f"青葉ビル{i % 9 + 1}階,□□ソフト株式会社,山田　太郎{i},03-1234-{i % 10000:04d}\r\n")
PY
    echo "$work/rows$1.csv"
}

# Runs a command in a fresh output folder; prints "seconds peak-KiB".
timed() {
    local out=$1; shift
    rm -rf "$out" && mkdir -p "$out"
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null 2> "$work/err" || { cat "$work/err" >&2; exit 1; }
    cat "$work/time"
}
batch_run() { timed "$work/out-batch" "$batch" "$1" --out "$work/out-batch" --format "$2" -j "$3" --name '{row}' --force; }
# The system's python, which has the engine's UNO bridge.
python_run() { timed "$work/out-peer" /usr/bin/python3 "$here/ledger_python.py" "$1" "$template" "$work/out-peer" "$2"; }
convert_run() {
    local docs=("$work"/out-peer/*.doc) profile
    profile=$(mktemp -d "$work/profile-XXXXXX")
    timed "$work/out-convert" /usr/lib/libreoffice/program/soffice "-env:UserInstallation=file://$profile" \
        --headless --norestore --convert-to pdf --outdir "$work/out-convert" "${docs[@]}"
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
declare -A seconds peak
record() { # name "seconds KiB"; an empty measure is a run that failed
    [[ -n $2 ]] || { echo "the run for $1 failed" >&2; exit 1; }
    seconds[$1]+="${2% *} "
    local kib=${2#* }
    [[ -z ${peak[$1]:-} || $kib -gt ${peak[$1]} ]] && peak[$1]=$kib
    return 0
}
med() { tr ' ' '\n' <<< "${seconds[$1]}" | grep . | median; }

rows200=$(ledger 200)
for ((p = 1; p <= pairs; ++p)); do
    record py-pdf "$(python_run "$rows200" pdf)"
    record pdf-j1 "$(batch_run "$rows200" pdf 1)"
    record py-doc "$(python_run "$rows200" doc)"
    # The python loop's .doc files, as the second PDF peer converts them.
    record convert "$(convert_run)"
    record doc-j1 "$(batch_run "$rows200" doc 1)"
    record doc-j2 "$(batch_run "$rows200" doc 2)"
done
for n in 50 1000; do
    rows=$(ledger $n)
    for ((p = 1; p <= pairs; ++p)); do record "doc-j1-$n" "$(batch_run "$rows" doc 1)"; done
done

echo "measure | ratio | peer"
echo ".doc -j1 (200) | $(ratio "$(med doc-j1)" "$(med py-doc)") | python loop .doc"
echo ".doc -j2 (200) | $(ratio "$(med doc-j2)" "$(med doc-j1)") | -j1"
echo "PDF -j1 (200) | $(ratio "$(med pdf-j1)" "$(med py-pdf)") | python loop PDF"
echo "PDF -j1 (200) | $(ratio "$(med pdf-j1)" "$(med convert)") | --convert-to pdf of 200 .doc"
echo
echo "rows | seconds (median) | ms per row"
for n in 50 200 1000; do
    name="doc-j1-$n"; [[ $n == 200 ]] && name=doc-j1
    echo "$n | $(med $name) | $(awk -v s="$(med $name)" -v n=$n 'BEGIN {printf "%.0f", 1000 * s / n}')"
done
echo "per row between 50 and 1000: $(awk -v a="$(med doc-j1-50)" -v b="$(med doc-j1-1000)" 'BEGIN {printf "%.0f", 1000 * (b - a) / 950}') ms"
echo
echo "peak resident size of the largest process (KiB)"
for k in py-doc doc-j1 doc-j2 py-pdf convert pdf-j1 doc-j1-1000; do echo "$k | ${peak[$k]}"; done
