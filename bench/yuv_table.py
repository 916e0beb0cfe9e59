#!/usr/bin/env python3
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
"""Turns the JSON of the YUV benchmark (bench/yuv_bench.cpp) into bench/YUV.md.

Usage: yuv_table.py yuv.json command
Times are medians over the repetitions, CPU time, one thread.
"""
import json
import platform
import sys

SIZES = [(1280, 720), (1920, 1080)]
BASELINE = "YuvToBgr/LibyuvNV21ToRGB24"
COPY = "Memcpy/BgrBytes"


def medians(path):
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median" and not b.get("error_occurred"):
            out[b["run_name"]] = b["cpu_time"]
    return data["context"], out


def processor_name():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown processor"


def main():
    path, command = sys.argv[1:3]
    context, t = medians(path)
    sets = [name[len("YuvToBgr/Rows"):] for name in sorted({k.split("/w:")[0] for k in t})
            if name.startswith("YuvToBgr/Rows")]
    order = {"C": 0, "SSSE3": 1, "AVX2": 2, "NEON": 3}
    sets.sort(key=lambda s: order.get(s, 9))
    picked = sets[-1] if sets else None
    rows = [(f"ours, {s} rows" + (" (picked at run time)" if s == picked else ""),
             f"YuvToBgr/Rows{s}") for s in sets]
    rows += [
        ("libyuv NV21ToRGB24 (limited range), its own pick", BASELINE),
        ("libyuv NV21ToRGB24Matrix, full range, its own pick",
         "YuvToBgr/LibyuvNV21ToRGB24FullRange"),
        ("libyuv NV21ToRGB24 (limited range), SSSE3 rows", "YuvToBgr/LibyuvNV21ToRGB24SSSE3"),
        ("libyuv NV21ToRGB24Matrix, full range, SSSE3 rows",
         "YuvToBgr/LibyuvNV21ToRGB24FullRangeSSSE3"),
        ("cv::cvtColor COLOR_YUV2BGR_NV21 (limited range, one thread)", "YuvToBgr/CvtColorNV21"),
        ("memcpy of the BGR bytes", COPY),
        ("GrabData from a ready image: conversion and pass, upright, mirrored",
         "ReadyImage/Upright"),
        ("GrabData from a ready image: conversion and pass, turned, mirrored",
         "ReadyImage/Turned"),
    ]

    lines = [
        "# YUV_420_888 to BGR: the per-frame conversion on Android",
        "",
        "What `convertYuvToBgr` (frames/yuv_to_bgr.h) costs beside libyuv and OpenCV, measured "
        "side by side in one process (bench/yuv_bench.cpp). Reproduce with "
        f"`{command}` (Release build; writes this file).",
        "",
        f"Machine: {processor_name()}, {context.get('num_cpus')} CPUs at "
        f"{context.get('mhz_per_cpu')} MHz as the benchmark library reads it, shared with other "
        "builds. Medians of repeated runs (`--benchmark_repetitions`), CPU time, one thread, µs. "
        "The frame is NV21 without row padding, random samples; the destination is packed BGR "
        "(3 bytes a pixel). ×memcpy: over a memcpy of the BGR bytes; ×libyuv: over libyuv's "
        "NV21ToRGB24 with the rows it picks on this processor.",
        "",
        "| | " + " | ".join(f"{w}×{h} µs | ×memcpy | ×libyuv" for w, h in SIZES) + " |",
        "|---|" + "---:|---:|---:|" * len(SIZES),
    ]
    for label, key in rows:
        cells = []
        for w, h in SIZES:
            v = t.get(f"{key}/w:{w}/h:{h}")
            copy = t.get(f"{COPY}/w:{w}/h:{h}")
            base = t.get(f"{BASELINE}/w:{w}/h:{h}")
            cells.append(f"{v:.0f} | {v / copy:.2f} | {v / base:.2f}" if v and copy and base
                         else "– | – | –")
        lines.append(f"| {label} | " + " | ".join(cells) + " |")

    if picked:
        ratios = [t[f"YuvToBgr/Rows{picked}/w:{w}/h:{h}"] / t[f"{BASELINE}/w:{w}/h:{h}"]
                  for w, h in SIZES
                  if f"YuvToBgr/Rows{picked}/w:{w}/h:{h}" in t and f"{BASELINE}/w:{w}/h:{h}" in t]
        met = ratios and max(ratios) <= 1.0
        lines += [
            "",
            f"Goal, at most libyuv's time in the same run: the {picked} rows the conversion "
            f"picks here take {', '.join(f'{r:.2f}' for r in ratios)} × libyuv's "
            f"({'met' if met else '**not met**'}).",
        ]
    lines += [
        "",
        "Notes:",
        "",
        "- libyuv's and OpenCV's defaults convert limited-range BT.601 (Y 16–235); ours is "
        "full range (JFIF), as Android's camera fills YUV_420_888 (see frames/yuv_to_bgr.h). "
        "libyuv's full-range matrix (kYuvJPEGConstants) runs the same rows as its default, so "
        "the work compared is the same. Over all 2^24 inputs libyuv's full-range bytes (its "
        "own pick of rows) lie up to 1.27 from the exact matrix, never more than 1 from it "
        "rounded; ours lie within 0.51 (tests/yuv_to_bgr_test.cpp holds them to 0.5 + 1/64).",
        "- \"SSSE3 rows\" holds libyuv to the rows a processor without AVX2 gets "
        "(`libyuv::MaskCpuFlags`), the fair comparison for our SSSE3 set.",
        "- The frames (1.4 and 3.1 MB in, 2.8 and 6.2 MB out) fit this processor's "
        "last-level cache and are used again at once, so memcpy runs at cache speed (tens of "
        "GB/s) and the conversions here are bound by their arithmetic rather than by memory. "
        "On a phone the frame comes from the camera's buffer, outside the caches.",
        "- The arithmetic per 16 pixels of two rows (SSSE3; AVX2 does the same on 32): once "
        "for both rows, pmulhrsw for the four chroma products and, by +256 and -256, for "
        "each channel's steps to add and to take away, packuswb to clamp them to bytes and "
        "two unpacks to give each pixel its sample's steps; then per row and channel one "
        "paddusb and one psubusb on the luma, and nine pshufb with six ORs to interleave the "
        "48 output bytes.",
    ]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
