#!/usr/bin/env bash
# Runs one libFuzzer program for a bounded time over its seed corpus; any crash,
# leak, timeout or sanitizer report makes the run fail.
#   run_fuzzer.sh FUZZER REPO_ROOT SECONDS
# Seeds: tests/fixtures/fuzz/<name>/ (or the name without "_fuzz") when it
# exists, plus every folder listed (relative to the repository root, one a
# line, "#" starts a comment) in fuzz/<name>.seeds.
# New inputs go to a scratch corpus, never into the repository.
set -euo pipefail
fuzzer=$1 root=$2 seconds=$3
name=$(basename "$fuzzer")
[ -x "$fuzzer" ] || { echo "fuzzer $fuzzer was not built" >&2; exit 1; }

seeds=()
for d in "$root/tests/fixtures/fuzz/$name" "$root/tests/fixtures/fuzz/${name%_fuzz}"; do
  [ -d "$d" ] && seeds+=("$d")
done
if [ -f "$root/fuzz/$name.seeds" ]; then
  while IFS= read -r line; do
    line=${line%%#*}
    line=$(echo "$line" | xargs)
    [ -n "$line" ] || continue
    if [ -d "$root/$line" ]; then seeds+=("$root/$line"); else echo "note: seed folder $line is missing"; fi
  done <"$root/fuzz/$name.seeds"
fi
[ ${#seeds[@]} -gt 0 ] || echo "note: $name has no seed corpus; starting from nothing"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-fuzz-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
set +e
TMPDIR="$work" "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "${seeds[@]}" \
  >"$work/log" 2>&1
rc=$?
set -e
if [ $rc -ne 0 ] || ls "$work/artifacts/"* >/dev/null 2>&1; then
  grep -vE "^#[0-9]+ " "$work/log" | tail -n 150
  keep="$PWD/fuzz-artifacts"
  mkdir -p "$keep"
  for a in "$work/artifacts/"*; do
    [ -f "$a" ] || continue
    cp "$a" "$keep/$name-$(basename "$a")"
    echo "---- crashing input $(basename "$a") (base64):"
    base64 "$a" | head -c 4000
    echo
  done
  echo "FUZZER $name FAILED (exit $rc); crashing inputs kept in $keep" >&2
  exit 1
fi
grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
echo "fuzzer $name: no crash in ${seconds}s"
