#!/usr/bin/env bash
# The printer tier: prints through the viewer's own paths on a real print queue, CUPS with the
# cups-pdf queue on loopback, and checks the jobs as CUPS spooled them: the map in colour and in
# black and white on A4 and A3 landscape, the extract of a found block in black and white, the
# terms page and the land-use document, each page with its header and footer. Before the
# queue exists it checks that the program says plainly that no printer is set up.
# Where CUPS cannot be started here (no root, no sudo, no packages) it says so and is skipped.
# Usage: tests/printer/printer-tier.sh [BUILD_DIR]     (after the build; .ci/run runs it)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-${URBIX_BUILD_DIR:-build}}")
bin=$build/bin
tests_bin=$build/tests/bin
work=$build/printer-tier
queue=PDF
spool=/var/spool/cups

skip() { echo "printer tier: SKIPPED: $*"; exit 0; }
fail() { echo "printer tier: FAILED: $*" >&2; exit 1; }

[ -x "$tests_bin/printer_driver" ] || fail "$tests_bin/printer_driver is missing: build first"
as=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as=(sudo -n)
  else
    skip "starting CUPS needs root, or sudo without a password"
  fi
fi
rm -rf "$work"
mkdir -p "$work/xdg"
chmod 700 "$work/xdg"

scripts/deps.sh cups >"$work/deps-cups.log" 2>&1 || skip "CUPS could not be installed (see $work/deps-cups.log)"
[ -x /usr/sbin/cupsd ] || skip "there is no /usr/sbin/cupsd"
# (lpstat -r answers 0 either way: its words tell.)
running() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
if running; then
  skip "a CUPS scheduler already runs here; the tier starts and stops its own"
fi

# The scheduler with the system's configuration, but keeping the spooled files, and no browsing.
cp /etc/cups/cupsd.conf "$work/cupsd.conf"
printf '%s\n' 'PreserveJobFiles Yes' 'Browsing No' >>"$work/cupsd.conf"
"${as[@]}" /usr/sbin/cupsd -f -c "$work/cupsd.conf" </dev/null >"$work/cupsd.log" 2>&1 &
cupsd_pid=$!
cleanup() {
  "${as[@]}" lpadmin -x "$queue" >/dev/null 2>&1 || true
  kill "$cupsd_pid" 2>/dev/null || true
  wait "$cupsd_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 200); do
  running && break
  kill -0 "$cupsd_pid" 2>/dev/null || skip "cupsd did not start (see $work/cupsd.log)"
  sleep 0.05
done
running || skip "cupsd did not answer within 10 s (see $work/cupsd.log)"

driver() {
  env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/xdg" "$tests_bin/printer_driver" "$@"
}

# No queue at all: the program's own message, nothing printed.
"${as[@]}" lpadmin -x "$queue" >/dev/null 2>&1 || true
if [ -z "$(lpstat -e 2>/dev/null)" ]; then
  driver noprinter "$bin" "$work/none.tsv" 2>"$work/noprinter.log" \
    || fail "without a print queue the program did not say so (see $work/noprinter.log)"
  echo "printer tier: no queue: the program says: $(grep -o 'said: .*' "$work/noprinter.log" | tail -1 | cut -c7-)"
else
  echo "printer tier: this CUPS has queues of its own; the no-queue check is left to the unit tests"
fi

scripts/deps.sh cups-pdf >"$work/deps-cups-pdf.log" 2>&1 \
  || skip "the cups-pdf driver could not be installed (see $work/deps-cups-pdf.log)"
"${as[@]}" lpadmin -p "$queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>>"$work/lpadmin.log" \
  || fail "the cups-pdf queue could not be set up"
"${as[@]}" lpadmin -d "$queue"

# The pixels of a page rendered at 20 dpi whose red, green and blue differ: colour on the page.
coloured_pixels() {
  pdftoppm -r 20 "$1" "$work/probe" && local ppm
  ppm=$(ls "$work"/probe*.ppm | head -1)
  # P6 header: magic, size, maximum, each on a line of its own.
  tail -n +4 "$ppm" | od -An -v -tu1 -w3 | awk 'NF == 3 && ($1 != $2 || $2 != $3) { n++ } END { print n + 0 }'
  rm -f "$work"/probe*.ppm
}

last_job() {
  lpstat -W completed -o "$queue" 2>/dev/null | awk '{print $1}' | sed 's/.*-//' | sort -n | tail -1
}

# Prints MODE on PAPER and checks each job of the manifest against its spooled file.
run_paper() {
  local mode=$1 paper=$2 size=$3
  "${as[@]}" lpadmin -p "$queue" -o PageSize="$paper"
  local before
  before=$(last_job)
  before=${before:-0}
  driver "$mode" "$bin" "$work/$paper.tsv" 2>"$work/driver-$paper.log" \
    || fail "printing on $paper went wrong (see $work/driver-$paper.log)"
  for _ in $(seq 1200); do
    [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && break
    sleep 0.05
  done
  [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] || fail "jobs still waiting on $queue after 60 s"
  local jobs
  mapfile -t jobs < <(lpstat -W completed -o "$queue" | awk '{print $1}' | sed 's/.*-//' | sort -n \
                      | awk -v b="$before" '$1 > b')
  local expected
  expected=$(wc -l <"$work/$paper.tsv")
  [ "${#jobs[@]}" -eq "$expected" ] || fail "$paper: ${#jobs[@]} jobs spooled, $expected sent"
  local i=0 kind orientation text
  while IFS=$'\t' read -r kind orientation text; do
    local id=${jobs[$i]} file="$work/$paper-$kind.pdf"
    i=$((i + 1))
    "${as[@]}" cat "$spool/d$(printf '%05d' "$id")-001" >"$file" || fail "job $id: no spooled file"
    local info words
    info=$(pdfinfo "$file") || fail "$file: not a PDF"
    words=$(pdftotext "$file" - | tr -s ' \n' ' ')
    local pages w h
    pages=$(awk '/^Pages:/ {print $2}' <<<"$info")
    # Every page: the plan's title, the date of issue, the update date, the notice, its number.
    local p
    for p in $(seq "$pages"); do
      local pagewords
      pagewords=$(pdftotext -f "$p" -l "$p" "$file" - | tr -s ' \n' ' ')
      for t in "ΣΧΕΔΙΟ ΠΟΛΗΣ ΚΑΛΑΜΙΝΘΗΣ" "Ημερομηνία έκδοσης: $issued" "Ενημέρωση:" \
               "δεν αντικαθιστά βεβαίωση" "Σελίδα $p από $pages"; do
        grep -qF -- "$t" <<<"$pagewords" || fail "$file: no \"$t\" on page $p"
      done
    done
    read -r w h < <(awk '/^Page size:/ {print int($3 + 0.5), int($5 + 0.5)}' <<<"$info")
    case $kind in
      map-*)
        [ "$pages" = 1 ] || fail "$file: $pages pages, one expected"
        [ "$w x $h" = "$size" ] || fail "$file: page $w x $h, $size expected ($paper landscape)"
        for t in "$text" "Ενημέρωση:" "Κλίμακα 1:"; do
          grep -qF -- "$t" <<<"$words" || fail "$file: no \"$t\" in its text"
        done
        local colour
        colour=$(coloured_pixels "$file")
        if [[ $kind == *-bw ]]; then
          [ "$colour" -eq 0 ] || fail "$file: $colour coloured pixels on a black-and-white page"
        else
          [ "$colour" -gt 1000 ] || fail "$file: only $colour coloured pixels on a colour page"
        fi ;;
      *)
        [ "$pages" -ge 1 ] || fail "$file: no page"
        [ "$w" -lt "$h" ] || fail "$file: page $w x $h, portrait expected"
        # The terms page takes the queue's paper; the land-use document keeps its own.
        if [ "$kind" = terms ]; then
          [ "$h x $w" = "$size" ] || fail "$file: page $w x $h, $paper portrait expected"
        fi
        grep -qF -- "$text" <<<"$words" || fail "$file: no \"$text\" in its text" ;;
    esac
    [ "$orientation" = landscape ] && [ "$w" -le "$h" ] && fail "$file: not landscape"
    pdftoppm -r 50 -png -singlefile "$file" "${file%.pdf}" || fail "$file: cannot be rendered"
    echo "printer tier: $paper $kind: job $id, $pages page(s), $w x $h pt, \"$text\" found"
  done <"$work/$paper.tsv"
}

# The date of issue as the program writes it: the Greek short date of today.
issued=$(LC_ALL=C date +%-d/%-m/%y)
run_paper all A4 "842 x 595"
run_paper all A3 "1191 x 842"
echo "printer tier: passed; the pages are in $work"
