#!/usr/bin/env python3
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
"""Turns the JSON of the frame benchmarks into the markdown results table.

Usage: results_table.py frame_delivery.json grab_data.json command
Times are medians over the repetitions: CPU time for the in-memory
benchmarks (single-threaded work, unaffected by other processes' turns),
wall time end to end (it includes waiting for the capture).
"""
import json
import sys

SETTINGS = ["Flip0", "Flip1", "FlipM1", "Rotate_Flip0", "Rotate_Flip1", "Rotate_FlipM1"]


def medians(path, field):
    with open(path) as f:
        data = json.load(f)
    out = {}
    single = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred") or field not in b:
            continue
        if b.get("aggregate_name") == "median":
            out[b["run_name"]] = b[field]
        elif b.get("run_type") == "iteration":
            single[b["run_name"]] = b[field]
    # One repetition gives no aggregates: its only run is the median.
    return data["context"], out or single


def fault_summary(faults):
    """The steady-state rows that page-faulted while timed, if any: a row
    that does is paying for first-touch memory, not for its work."""
    steady = [k for k in faults
              if k.startswith(("Pass/Fused/", "Pass/Plain/", "Pass/InOrderFloor/"))]
    if not steady:
        return "not counted."
    faulting = [f"{k} {faults[k]:.0f}" for k in steady if faults[k] >= 1]
    if faulting:
        return "**" + ", ".join(faulting) + "**"
    return f"none in the {len(steady)} fused, plain and in-order rows."


def mark(ok):
    return "yes" if ok else "**no**"


def main():
    frames_path, grab_path, command = sys.argv[1:4]
    context, t = medians(frames_path, "cpu_time")
    lines = [
        "# Frame delivery benchmarks",
        "",
        f"Reproduce with `{command}` (Release build; writes this file).",
        f"Machine: {context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz; "
        "medians of repeated runs (`--benchmark_repetitions`); the transfer and the whole "
        "processing are measured side by side in one process, their repetitions interleaved "
        "in a random order.",
        "",
        "## Transfer alone (one thread, CPU time, µs)",
        "",
    ]
    sizes = [(640, 480), (1280, 720), (1920, 1080)]
    rows = [("Reference loop", "Transfer/Reference"), ("Rows, C", "Transfer/RowsC"),
            ("Rows, SSSE3 (what the pass runs on x86)", "Transfer/RowsSSSE3"),
            ("cv::cvtColor", "Transfer/CvtColor"), ("libyuv RGB24ToARGB", "Transfer/Libyuv"),
            ("memcpy, frame bytes", "Memcpy/FrameBytes"),
            ("memcpy, bitmap bytes", "Memcpy/BitmapBytes")]
    lines.append("| | " + " | ".join(f"{w}×{h} µs | ×libyuv" for w, h in sizes) + " |")
    lines.append("|---|" + "---:|---:|" * len(sizes))
    for label, prefix in rows:
        cells = []
        for w, h in sizes:
            v = t.get(f"{prefix}/w:{w}/h:{h}")
            ref = t.get(f"Transfer/Libyuv/w:{w}/h:{h}")
            cells.append(f"{v:.0f} | {v / ref:.2f}" if v and ref else "– | –")
        lines.append(f"| {label} | " + " | ".join(cells) + " |")

    _, faults = medians(frames_path, "faults")
    lines += [
        "",
        "## Whole processing after the read (orientation, overlay, transfer; CPU time, µs)",
        "",
        "Fused: GrabData's pass.  Plain: transpose, flips, putText, per-pixel copy.  Each "
        "benchmark runs one untimed frame first, so these are the costs of every frame after "
        "the first of a size (the first is the last table of this section).",
        "×memcpy: fused time over a memcpy of the bitmap's bytes (goal ≤ 1.25 upright, "
        "≤ 1.5 rotated).  Speed-up: plain over fused (goal ≥ 2 upright, ≥ 3 rotated).",
        "In-order floor (turned rows): the bytes a rotated pass moves, in the memory it moves "
        "them in, with no turn.  The frame is read into the frame buffer pair as for a rotated "
        "grab; then each frame row is read once, converted by the same row kernel into the "
        "bitmap's bytes and copied into the pair's other half, both front to back.  Same "
        "reads, same writes, same buffers, same cache state after the copy-in: the least any "
        "order of them costs here.  ×floor: fused over the floor, what the turn's order of "
        "reads and writes costs (the overlay, a few hundred pixels, is not in the floor).",
        "",
        "| size | setting | overlay | fused | plain | ×memcpy | in-order floor | ×floor | "
        "speed-up | goals met |",
        "|---|---|---|---:|---:|---:|---:|---:|---:|---|",
    ]
    for w, h in [(1280, 720), (1920, 1080)]:
        copy = t.get(f"Memcpy/BitmapBytes/w:{w}/h:{h}")
        floor = t.get(f"Pass/InOrderFloor/w:{w}/h:{h}")
        for s in SETTINGS:
            for overlay in (0, 1):
                key = f"{s}/w:{w}/h:{h}/overlay:{overlay}"
                fused = t.get(f"Pass/Fused/{key}")
                plain = t.get(f"Pass/Plain/{key}")
                if not (fused and plain and copy):
                    continue
                rotated = s.startswith("Rotate")
                ok = fused / copy <= (1.5 if rotated else 1.25) and plain / fused >= (
                    3 if rotated else 2)
                in_order = f"{floor:.0f} | {fused / floor:.2f}" if rotated and floor else "– | –"
                lines.append(f"| {w}×{h} | {s} | {'on' if overlay else 'off'} | {fused:.0f} | "
                             f"{plain:.0f} | {fused / copy:.2f} | {in_order} | "
                             f"{plain / fused:.1f} | {mark(ok)} |")

    lines += [
        "",
        "Page faults per timed frame (counted around the timed part): " + fault_summary(faults),
        "",
        "### The first turned frame of a size",
        "",
        "The first rotated grab after the frame size changes allocates the frame buffer pair "
        "(two frames), copies the frame into it and turns it into pages touched for the first "
        "time; the benchmark hands the pages back to the system before each such frame.  "
        "Steady: the same setting from the table above.  Averaged into a steady-state run of "
        "n frames, the first frame would add (first − steady) / n to it.",
        "",
        "| size | setting | first frame | page faults | steady | ×steady |",
        "|---|---|---:|---:|---:|---:|",
    ]
    for w, h in [(1280, 720), (1920, 1080)]:
        for s in SETTINGS:
            key = f"{s}/w:{w}/h:{h}/overlay:0"
            first = t.get(f"Pass/FirstFrame/{key}")
            fused = t.get(f"Pass/Fused/{key}")
            if not (first and fused):
                continue
            lines.append(f"| {w}×{h} | {s} | {first:.0f} | "
                         f"{faults.get(f'Pass/FirstFrame/{key}', 0):.0f} | {fused:.0f} | "
                         f"{first / fused:.1f} |")

    _, g = medians(grab_path, "real_time")
    lines += [
        "",
        "## GrabData end to end, read included (virtual camera, wall time, µs)",
        "",
        "GrabData through the desktop host; the read followed by the plain sequence; the "
        "read alone on the extension's capture.  The virtual camera draws each frame as it "
        "is dequeued, so the read dominates and varies from run to run.",
        "",
        "| size | setting | overlay | GrabData | read + plain | speed-up | read alone |",
        "|---|---|---|---:|---:|---:|---:|",
    ]
    for w, h in sizes:
        for s in SETTINGS:
            for overlay in (0, 1):
                key = f"{s}/w:{w}/h:{h}/overlay:{overlay}"
                grab = g.get(f"GrabData/Fused/{key}")
                plain = g.get(f"GrabData/ReadThenPlain/{key}")
                read = g.get(f"GrabData/ReadOnly/w:{w}/h:{h}/overlay:{overlay}")
                if not (grab and plain and read):
                    continue
                lines.append(f"| {w}×{h} | {s} | {'on' if overlay else 'off'} | {grab:.0f} | "
                             f"{plain:.0f} | {plain / grab:.1f} | {read:.0f} |")
    if not g:
        lines.append("| (not run: the virtual camera was not preloaded) | | | | | | |")
    lines += [
        "",
        "Why the turn streams the bitmap from 1.8 million output pixels on, with the "
        "timings that chose the size: [STREAMING.md](STREAMING.md).",
    ]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
