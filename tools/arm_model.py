#!/usr/bin/env python3
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
"""Cycles per pixel of every row kernel on ARM cores, from LLVM's model.

A measuring tool, not part of the build: no build, test or shipped library
runs it.  tools/arm_model.sh installs what it needs and runs it, and
bench/ARM.md holds its output and what the figures stand for.

The sources are the kernel list the build compiles
(VELMORA_KERNEL_SOURCES in frames/kernels/kernels.cmake): each NEON source
X_neon.cpp there is timed against the plain reference X_c.cpp beside it,
today the delivery rows (row_kernels_*) and the YUV to BGR rows
(yuv_row_kernels_*).

Each source is compiled with clang for the target and core, the innermost
loop that stores the most output bytes per pass (the main loop, not a tail)
is cut out of the assembly of the kernel and of the functions it calls (the
NEON kernels' calls into the reference tails are not followed), and llvm-mca
runs that loop on its model of the core.  Cycles per pixel are the
steady-state cycles per iteration over the output pixels one iteration
stores, counted from its store instructions (spill stores excluded).

Usage: tools/arm_model.py [--keep DIR]   (run from anywhere)
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLANG = "clang-14"
MCA = "llvm-mca-14"
CXXFILT = "llvm-cxxfilt-14"
# The shipped Release build's optimisation (CMake's Release: -O3 -DNDEBUG).
COMMON_FLAGS = ["-std=c++17", "-O3", "-DNDEBUG", "-I", ROOT, "-S", "-o", "-"]


class Target:
    def __init__(self, name, compile_flags, mca_triple, core, timed_on):
        self.name = name
        self.compile_flags = compile_flags
        self.mca_triple = mca_triple
        self.core = core
        self.mca_core = core if timed_on is None else timed_on
        self.timed_on = timed_on

    def label(self):
        if self.timed_on is None:
            return f"{self.core}, {self.name}"
        return f"{self.core}, {self.name} (timed on the {self.timed_on} model)"


# LLVM 14 has no 32-bit (A32/T32) scheduling model of the Cortex-A53: the
# armv7-a code is built for that core and timed on the nearest ARMv8-A core
# LLVM models in 32-bit state, the Cortex-A57.  Nor has it a model of the
# Cortex-A76: -mcpu=cortex-a76 runs on the Cortex-A57's (llvm-mca lists the
# A57's units), so that is said in the label.  The armv7-a build is Android's
# armeabi-v7a: NEON is always there (-mfpu=neon for every source, the
# reference too), unlike Debian's armhf baseline, where only the NEON
# sources get -mfpu=neon and the reference is built without it.
TARGETS = [
    Target("aarch64", ["--target=aarch64-linux-gnu", "-mcpu=cortex-a53"],
           "aarch64-linux-gnu", "cortex-a53", None),
    Target("armv7-a", ["--target=armv7a-linux-gnueabihf", "-mthumb", "-mfpu=neon",
                       "-mfloat-abi=hard", "-mcpu=cortex-a53"],
           "thumbv7a-linux-gnueabihf", "cortex-a53", "cortex-a57"),
    Target("aarch64", ["--target=aarch64-linux-gnu", "-mcpu=cortex-a76"],
           "aarch64-linux-gnu", "cortex-a76", "cortex-a57"),
]

KERNELS_CMAKE = "frames/kernels/kernels.cmake"


def kernel_families():
    """Family -> (NEON source, reference source), from the build's kernel list."""
    with open(os.path.join(ROOT, KERNELS_CMAKE)) as file:
        text = file.read()
    match = re.search(r"set\(VELMORA_KERNEL_SOURCES\s+([^)]*)\)", text)
    if not match:
        sys.exit(f"no VELMORA_KERNEL_SOURCES list in {KERNELS_CMAKE}")
    directory = os.path.dirname(KERNELS_CMAKE)
    sources = [entry.replace("${VELMORA_KERNELS_DIR}", directory)
               for entry in match.group(1).split()]
    families = {}
    for source in sources:
        if not source.endswith("_neon.cpp"):
            continue
        family = os.path.basename(source)[:-len("_neon.cpp")]
        reference = source[:-len("_neon.cpp")] + "_c.cpp"
        if reference not in sources:
            sys.exit(f"{source} has no reference {reference} in {KERNELS_CMAKE}")
        families[family] = (source, reference)
    if not families:
        sys.exit(f"no NEON source in the kernel list of {KERNELS_CMAKE}")
    return families


# Kernel, output bytes per pixel, NEON function, reference function; each is
# looked for in every family's sources.
KERNELS = [
    ("convertRow3", 4, "ConvertRow3_NEON", "ConvertRow3_C"),
    ("convertRow4", 4, "ConvertRow4_NEON", "ConvertRow4_C"),
    ("convertMirrorRow3", 4, "ConvertMirrorRow3_NEON", "ConvertMirrorRow3_C"),
    ("convertMirrorRow4", 4, "ConvertMirrorRow4_NEON", "ConvertMirrorRow4_C"),
    ("packRow", 3, "PackRow_NEON", "PackRow_C"),
    # One turned pixel is written twice: 4 bitmap bytes and 3 frame bytes.
    # The 16 x 16 tiles' band is the turn's main loop.
    ("rotateRows3", 7, "TurnBand16x16_NEON", "rotateRowsReference"),
    # YUV 4:2:0 to 3-byte BGR, two rows at a time, one kernel per layout of
    # the chroma.
    ("yuvNv21Rows", 3, "YuvNv21Blocks_NEON", "YuvNv21Rows_C"),
    ("yuvNv12Rows", 3, "YuvNv12Blocks_NEON", "YuvNv12Rows_C"),
    ("yuvPlanarRows", 3, "YuvPlanarBlocks_NEON", "YuvPlanarRows_C"),
]

REFERENCE_FUNCTION = re.compile(r"velmora::kernels::(\w+_C|\w+Reference)\(")


def compile_to_assembly(source, target):
    command = [CLANG] + target.compile_flags + COMMON_FLAGS + [os.path.join(ROOT, source)]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def demangle(names):
    if not names:
        return {}
    out = subprocess.run([CXXFILT], input="\n".join(names), check=True, capture_output=True,
                         text=True).stdout.split("\n")
    return dict(zip(names, out))


def split_functions(assembly):
    """Function name -> its lines, from `.type name,%function` to `.size`."""
    functions = {}
    current = None
    for line in assembly.splitlines():
        match = re.match(r"\s*\.type\s+([\w.$]+),\s*[%@]function", line)
        if match:
            current = match.group(1)
            functions[current] = []
            continue
        if current is not None:
            if re.match(r"\s*\.size\s+" + re.escape(current) + r",", line):
                current = None
            else:
                functions[current].append(line)
    return functions


def instruction(line):
    """The instruction on a line without its comment, or None."""
    code = re.split(r"\s(?://|@)", " " + line, maxsplit=1)[0].strip()
    if not code or code.endswith(":") or code.startswith("."):
        return None
    return code


def branch_target(code):
    match = re.match(r"(b|bl|b\.w|bl\.w)\s+([\w.$]+)$", code)
    return match.group(2) if match else None


def callees(lines):
    return {t for line in lines if (code := instruction(line)) and (t := branch_target(code))}


def innermost_loops(lines):
    """Lists of instruction lines, one per innermost loop (header to back edge)."""
    loops = []
    for index, line in enumerate(lines):
        if "This Inner Loop Header" not in line:
            continue
        label_line = line if re.match(r"^[\w.$]+:", line) else lines[index - 1]
        label = label_line.split(":")[0]
        body = []
        for later in lines[index + 1:] if label_line is line else lines[index:]:
            code = instruction(later)
            if code is None:
                continue
            body.append((code, later))
            if re.search(r"[\s,]" + re.escape(label) + r"$", code):
                loops.append(body)
                break
    return loops


A64_SIZES = {"b": 1, "h": 2, "s": 4, "d": 8, "q": 16, "w": 4, "x": 8}


def stored_bytes(code, line):
    """Bytes an output store writes; 0 for other instructions and spills."""
    if "Spill" in line:
        return 0
    mnemonic, operands = (code.split(None, 1) + [""])[:2]
    mnemonic = mnemonic.split(".")[0] if mnemonic.startswith("v") else mnemonic
    operands = operands.strip()
    # AArch64 structure stores: st1..st4 {v0.16b, ...} or a lane {v0.b}[3].
    match = re.match(r"st[1-4]$", mnemonic)
    if match:
        registers = re.findall(r"v\d+\.(\d*)([bhsd])", operands.split("}")[0])
        lane = "}[" in operands
        total = 0
        for count, size in registers:
            element = {"b": 1, "h": 2, "s": 4, "d": 8}[size]
            total += element if lane else int(count) * element
        return total
    # AArch32 structure stores: vst1.8 {d16, d17}, vst1.32 {d16[0]}.
    match = re.match(r"vst([1-4])\.(\d+)\s+\{([^}]*)\}", code)
    if match:
        element = int(match.group(2)) // 8
        total = 0
        for register in match.group(3).split(","):
            register = register.strip()
            if "[" in register:
                total += element
            elif "-" in register:
                first, last = (int(r.strip()[1:]) for r in register.split("-"))
                total += 8 * (last - first + 1)
            else:
                total += 16 if register.startswith("q") else 8
        return total
    if re.match(r"vstr$", mnemonic):
        return 8 if operands.startswith("d") else 4
    # Scalar and register-pair stores of either architecture.
    match = re.match(r"(stn?p|stu?r|stu?rb|stu?rh|strd|str\.w|strb\.w|strh\.w)$", mnemonic)
    if match:
        if "[sp" in operands or "[x29" in operands:
            return 0
        base = mnemonic.split(".")[0]
        if base.endswith("b"):
            return 1
        if base.endswith("h"):
            return 2
        first = operands.split(",")[0].strip()
        size = A64_SIZES.get(first[0], 4) if re.match(r"[bhsdqwx]\d", first) else 4
        return size * (2 if base in ("stp", "stnp", "strd") else 1)
    return 0


def main_loop(functions, names, entry, follow_reference):
    """(instructions, pixels-per-iteration bytes) of the busiest innermost loop."""
    seen, pending, best = set(), [entry], None
    while pending:
        name = pending.pop()
        if name in seen or name not in functions:
            continue
        seen.add(name)
        for loop in innermost_loops(functions[name]):
            stored = sum(stored_bytes(code, line) for code, line in loop)
            if best is None or stored > best[1]:
                best = ([code for code, _ in loop], stored)
        for callee in callees(functions[name]):
            if follow_reference or not REFERENCE_FUNCTION.search(names.get(callee, "")):
                pending.append(callee)
    return best


def cycles_per_iteration(instructions, target, keep, tag):
    text = "\n".join(instructions) + "\n"
    with tempfile.NamedTemporaryFile("w", suffix=".s", delete=False) as file:
        file.write(text)
        path = file.name
    if keep:
        with open(os.path.join(keep, tag + ".s"), "w") as file:
            file.write(text)
    try:
        out = subprocess.run([MCA, f"-mtriple={target.mca_triple}", f"-mcpu={target.mca_core}",
                              "-iterations=1000", path], check=True, capture_output=True,
                             text=True).stdout
    finally:
        os.unlink(path)
    iterations = int(re.search(r"Iterations:\s+(\d+)", out).group(1))
    cycles = int(re.search(r"Total Cycles:\s+(\d+)", out).group(1))
    return cycles / iterations


def find(units, function):
    """The unit (source, functions, names) whose assembly defines `function`."""
    for unit in units:
        if any(re.search(r"::" + function + r"\(", d) for d in unit[2].values()):
            return unit
    return None


def model(units, function, bytes_per_pixel, target, follow_reference, keep):
    unit = find(units, function)
    if unit is None:
        sys.exit(f"{function} not found in the kernel sources for {target.label()}")
    source, functions, names = unit
    entry = next(n for n, d in names.items() if re.search(r"::" + function + r"\(", d))
    loop, stored = main_loop(functions, names, entry, follow_reference)
    if not loop or stored == 0:
        sys.exit(f"no storing loop found for {function} in {source} ({target.label()})")
    pixels = stored / bytes_per_pixel
    tag = f"{function}-{target.name}-{target.core}"
    return cycles_per_iteration(loop, target, keep, tag) / pixels, pixels


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--keep", help="also write each analysed loop to this folder")
    args = parser.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    header = ("| kernel | core, build | NEON c/px | px/iter | reference c/px | px/iter "
              "| reference / NEON |")
    print(header)
    print("| --- | --- | ---: | ---: | ---: | ---: | ---: |")
    families = kernel_families()
    summary = {}
    for target in TARGETS:
        units = {"neon": [], "reference": []}
        for neon_source, reference_source in families.values():
            for kind, source in (("neon", neon_source), ("reference", reference_source)):
                functions = split_functions(compile_to_assembly(source, target))
                units[kind].append((source, functions, demangle(list(functions))))
        for kernel, bytes_per_pixel, neon_function, reference_function in KERNELS:
            neon, neon_pixels = model(units["neon"], neon_function, bytes_per_pixel, target,
                                      False, args.keep)
            reference, reference_pixels = model(units["reference"], reference_function,
                                                bytes_per_pixel, target, True, args.keep)
            summary[(kernel, target.name, target.core)] = (neon, reference)
            print(f"| {kernel} | {target.label()} | {neon:.3f} | {neon_pixels:g} | "
                  f"{reference:.3f} | {reference_pixels:g} | {reference / neon:.1f}x |")
    rotate, reference_rotate = summary[("rotateRows3", "aarch64", "cortex-a53")]
    convert, _ = summary[("convertRow3", "aarch64", "cortex-a53")]
    print(f"neon model: rotate {rotate:.2f} cycles/px, convert {convert:.2f} cycles/px, "
          f"reference rotate {reference_rotate:.2f} cycles/px (cortex-a53, aarch64)")
    # The camera's YUV frame converted to BGR beside the upright conversion
    # of a BGR frame into the bitmap, per pixel: the goal is no slower.
    for target in TARGETS:
        yuv, _ = summary[("yuvNv21Rows", target.name, target.core)]
        upright, _ = summary[("convertRow3", target.name, target.core)]
        print(f"yuv model: NV21 to BGR {yuv:.2f} cycles/px against convertRow3 {upright:.2f} "
              f"({yuv / upright:.2f}x; {target.label()})")


if __name__ == "__main__":
    main()
