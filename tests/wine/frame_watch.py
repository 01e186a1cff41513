#!/usr/bin/env python3
"""Watches a window's pixels until they show what a test wants.

    frame_watch.py WID PID LIMIT SETTLE_SECS SETTLE_CPU_MS ROWS KEEP MODE ARGS...

MODE is one of
    frame A.ppm [B.ppm ...]   the top ROWS rows of the window equal those of one
                              of the images (a composed frame in each caret
                              phase; the rows below hold the status line, whose
                              play clock changes in every frame)
    stay A.ppm [B.ppm ...]    the same in every look, until the window has
                              settled: a frame that nothing should change
    pixels X,Y,RRGGBB ...     each pixel shows its colour

The window has settled once it has shown nothing new for SETTLE_SECS while
the program (the Unix process PID) had SETTLE_CPU_MS of processor time: by
then it has read all the input sent before, and drawn what it made many times
over. A program still working through a backlog of input keeps showing new
pictures; the caret's blink, or a frame drawn over the last one, shows only
those seen before. So a wrong window fails once it has settled, not at LIMIT,
which only bounds a program that gets no processor time or never settles. The
program's time, not the pixels, tells that it draws: a frame drawn over the
last one may change nothing on the screen.

Prints one line of what the window did, to follow "it". Exit 0: the window showed what was wanted
(frame: the index of the image matched comes first); 1: it settled on
something else (stay: it showed something else in two looks running); 2:
LIMIT passed. On 1 and 2 the last screenshot is kept as KEEP (a PPM).
"""
import os
import subprocess
import sys
import time


def shot(wid):
    data = subprocess.run(["import", "-window", wid, "-depth", "8", "ppm:-"], capture_output=True, check=False).stdout
    return parse_ppm(data)


def parse_ppm(data):
    # P6, width, height, maxval, each separated by whitespace, then the pixels.
    fields, pos = [], 0
    while len(fields) < 4:
        while pos < len(data) and data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            while pos < len(data) and data[pos : pos + 1] != b"\n":
                pos += 1
            continue
        start = pos
        while pos < len(data) and not data[pos : pos + 1].isspace():
            pos += 1
        if start == pos:
            return None
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        return None
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1 : pos + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        return None
    return width, height, pixels


def read_ppm(path):
    with open(path, "rb") as f:
        image = parse_ppm(f.read())
    if image is None:
        sys.exit(f"frame_watch: {path} is not a binary PPM")
    return image


def differing_pixels(a, b, rows):
    width = a[0]
    count = 0
    for y in range(rows):
        ra = a[2][3 * width * y : 3 * width * (y + 1)]
        rb = b[2][3 * width * y : 3 * width * (y + 1)]
        if ra != rb:
            count += sum(1 for x in range(width) if ra[3 * x : 3 * x + 3] != rb[3 * x : 3 * x + 3])
    return count


def write_ppm(path, image):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (image[0], image[1]))
        f.write(image[2])


def cpu_ms(pid):
    """Processor time of the process so far, in milliseconds; None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) * 1000 / TICKS


TICKS = os.sysconf("SC_CLK_TCK")


def main():
    wid, pid, limit, settle_secs, settle_cpu, rows, keep, mode = sys.argv[1:9]
    args = sys.argv[9:]
    limit, settle_secs, settle_cpu, rows = float(limit), float(settle_secs), float(settle_cpu), int(rows)
    wants = []
    if mode in ("frame", "stay"):
        wants = [read_ppm(path) for path in args]
    elif mode == "pixels":
        for spec in args:
            x, y, rgb = spec.split(",")
            wants.append((int(x), int(y), bytes.fromhex(rgb)))
    else:
        sys.exit(f"frame_watch: no mode {mode}")
    # The wanted rows, cut once; a look is told how it differs only when it fails.
    size = (wants[0][0], wants[0][1]) if mode != "pixels" else None
    tops = [w[2][: 3 * w[0] * rows] for w in wants] if mode != "pixels" else []

    def unlike(image):
        width, height, pixels = image
        if mode == "pixels":
            return " ".join(pixels[3 * (y * width + x) : 3 * (y * width + x) + 3].hex().upper() for x, y, _ in wants)
        if (width, height) != size:
            return f"a {width}x{height} window"
        return f"a frame with {min(differing_pixels(image, w, rows) for w in wants)} pixels unlike"

    start = time.monotonic()
    cpu_start = cpu_ms(pid)
    if cpu_start is None:
        print(f"was not running (process {pid})")
        return 1
    image, misses, blind = None, 0, 0
    # What the window showed above the status line, and when it last showed
    # something it had not shown before.
    pictures, changed, cpu_changed = set(), 0.0, cpu_start
    while True:
        image = shot(wid)
        blind = 0 if image is not None else blind + 1
        if blind >= 10:
            print(f"could not be captured by import in {blind} looks running")
            return 1
        now = time.monotonic() - start
        cpu = cpu_ms(pid)
        ran = 0 if cpu is None else cpu - cpu_start
        if image is not None:
            width, height, pixels = image
            picture = hash((width, height, pixels[: 3 * width * rows]))
            if picture not in pictures:
                pictures.add(picture)
                changed, cpu_changed = now, cpu if cpu is not None else cpu_changed
        settled = now - changed >= settle_secs and cpu is not None and cpu - cpu_changed >= settle_cpu
        if image is not None:
            if mode == "pixels":
                seen = [pixels[3 * (y * width + x) : 3 * (y * width + x) + 3] for x, y, _ in wants]
                if all(got == want for got, (_, _, want) in zip(seen, wants)):
                    print(f"showed them after {now:.1f} s")
                    return 0
                matched = False
            else:
                top = pixels[: 3 * width * rows]
                index = tops.index(top) if (width, height) == size and top in tops else -1
                matched = index >= 0
                if matched and (mode == "frame" or settled):
                    print(f"{index} matched after {now:.1f} s and {ran:.0f} ms of the program's time")
                    return 0
            # A look can fall between two blits of one frame, so a change is
            # only believed when the next look shows it too.
            misses = 0 if matched else misses + 1
            if mode == "stay" and misses >= 2:
                write_ppm(keep, image)
                print(f"changed after {now:.1f} s: {unlike(image)}")
                return 1
            if settled and not matched:
                write_ppm(keep, image)
                print(f"settled after {now:.1f} s and {ran:.0f} ms of the program's time on {unlike(image)}")
                return 1
        if cpu is None:
            print(f"ended after {now:.1f} s")
            return 1
        if now >= limit:
            if image is not None:
                write_ppm(keep, image)
            print(f"did not settle in {limit:.0f} s, in which the program had {ran:.0f} ms of processor time")
            return 2
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(main())
