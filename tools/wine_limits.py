#!/usr/bin/env python3
"""Each Wine test's limit against the longest time it took, from saved ctest output.

    tools/wine_limits.py BUILD-DIR KIND=CTEST-OUTPUT...

KIND names the load a run had (alone, loops, second...); several files may
share one. Prints a Markdown table: the test, its limit, its longest time
under each kind (with the number of runs), and the longest as a fraction of
the limit; then every run that did not pass. A limit is meant to catch a
hang, so the fraction should stay at a third or less under any load.
"""
import collections
import json
import re
import subprocess
import sys

RESULT = re.compile(r"Test +#\d+: (\S+) \.+\**\s*(.*?)\s+([\d.]+) sec")


def limits_of(build):
    listing = subprocess.run(["ctest", "--show-only=json-v1", "-L", "wine"], cwd=build,
                             capture_output=True, text=True, check=True).stdout
    limits = {}
    for test in json.loads(listing)["tests"]:
        for prop in test.get("properties", []):
            if prop["name"] == "TIMEOUT":
                limits[test["name"]] = float(prop["value"])
    return limits


def main():
    if len(sys.argv) < 3 or any("=" not in a for a in sys.argv[2:]):
        sys.exit(__doc__)
    limits = limits_of(sys.argv[1])
    kinds = []
    times = collections.defaultdict(lambda: collections.defaultdict(list))
    failures = []
    for arg in sys.argv[2:]:
        kind, path = arg.split("=", 1)
        if kind not in kinds:
            kinds.append(kind)
        for line in open(path, errors="replace"):
            found = RESULT.search(line)
            if not found:
                continue
            name, status, secs = found.group(1), found.group(2), float(found.group(3))
            times[name][kind].append(secs)
            if status != "Passed":
                failures.append(f"{name}: {status} after {secs:.0f} s ({kind}, {path})")
    print("| test | limit s | " + " | ".join(f"{k}: longest s (runs)" for k in kinds) + " | longest / limit |")
    print("|---|---:|" + "---:|" * len(kinds) + "---:|")
    for name in sorted(limits):
        cells, longest = [], 0.0
        for kind in kinds:
            seen = times[name][kind]
            cells.append(f"{max(seen):.0f} ({len(seen)})" if seen else "-")
            longest = max([longest] + seen)
        print(f"| {name} | {limits[name]:.0f} | " + " | ".join(cells) + f" | {longest / limits[name]:.2f} |")
    for failure in failures:
        print("did not pass:", failure)


if __name__ == "__main__":
    main()
