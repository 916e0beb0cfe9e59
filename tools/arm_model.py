#!/usr/bin/env python3
"""Cycles per pixel of every row kernel on ARM cores, from LLVM's model.

The kernels are the delivery rows (row_kernels_neon.cpp against
row_kernels_c.cpp) and the YUV to BGR rows (yuv_row_kernels_neon.cpp
against yuv_row_kernels_c.cpp).

Each kernel source is compiled with clang for the target and core, the
innermost loop that stores the most output bytes per pass (the main loop,
not a tail) is cut out of the assembly of the kernel and of the functions it
calls (the NEON kernels' calls into the reference tails are not followed),
and llvm-mca runs that loop on its model of the core.  Cycles per pixel are
the steady-state cycles per iteration over the output pixels one iteration
stores, counted from its store instructions (spill stores excluded).

Usage: tools/arm_model.py [--keep DIR]   (run from anywhere; tools/arm_model.sh
installs what it needs and calls this)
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
    def __init__(self, name, compile_flags, mca_triple, core, mca_core):
        self.name = name
        self.compile_flags = compile_flags
        self.mca_triple = mca_triple
        self.core = core
        self.mca_core = mca_core

    def label(self):
        if self.mca_core == self.core:
            return f"{self.core}, {self.name}"
        return f"{self.core}, {self.name} (timed on the {self.mca_core} model)"


# LLVM 14 has no 32-bit (A32/T32) scheduling model of the Cortex-A53: the
# armv7-a code is built for that core and timed on the nearest ARMv8-A core
# LLVM models in 32-bit state, the Cortex-A57.
TARGETS = [
    Target("aarch64", ["--target=aarch64-linux-gnu", "-mcpu=cortex-a53"],
           "aarch64-linux-gnu", "cortex-a53", "cortex-a53"),
    Target("armv7-a", ["--target=armv7a-linux-gnueabihf", "-mthumb", "-mfpu=neon",
                       "-mfloat-abi=hard", "-mcpu=cortex-a53"],
           "thumbv7a-linux-gnueabihf", "cortex-a53", "cortex-a57"),
    Target("aarch64", ["--target=aarch64-linux-gnu", "-mcpu=cortex-a76"],
           "aarch64-linux-gnu", "cortex-a76", "cortex-a76"),
]

# The NEON and the reference source of each family of kernels.
UNITS = {
    "rows": ("frames/kernels/row_kernels_neon.cpp", "frames/kernels/row_kernels_c.cpp"),
    "yuv": ("frames/kernels/yuv_row_kernels_neon.cpp", "frames/kernels/yuv_row_kernels_c.cpp"),
}

# Kernel, output bytes per pixel, NEON function, reference function, family.
KERNELS = [
    ("convertRow3", 4, "ConvertRow3_NEON", "ConvertRow3_C", "rows"),
    ("convertRow4", 4, "ConvertRow4_NEON", "ConvertRow4_C", "rows"),
    ("convertMirrorRow3", 4, "ConvertMirrorRow3_NEON", "ConvertMirrorRow3_C", "rows"),
    ("convertMirrorRow4", 4, "ConvertMirrorRow4_NEON", "ConvertMirrorRow4_C", "rows"),
    ("packRow", 3, "PackRow_NEON", "PackRow_C", "rows"),
    # One turned pixel is written twice: 4 bitmap bytes and 3 frame bytes.
    ("rotateRows3", 7, "RotateRows3_NEON", "RotateRows3_C", "rows"),
    # YUV 4:2:0 to 3-byte BGR, two rows at a time, one kernel per layout of
    # the chroma.
    ("yuvNv21Rows", 3, "YuvNv21Rows_NEON", "YuvNv21Rows_C", "yuv"),
    ("yuvNv12Rows", 3, "YuvNv12Rows_NEON", "YuvNv12Rows_C", "yuv"),
    ("yuvPlanarRows", 3, "YuvPlanarRows_NEON", "YuvPlanarRows_C", "yuv"),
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


def model(source, function, bytes_per_pixel, target, functions, names, follow_reference, keep):
    entry = next((n for n, d in names.items() if re.search(r"::" + function + r"\(", d)), None)
    if entry is None:
        sys.exit(f"{function} not found in the assembly of {source} for {target.label()}")
    loop, stored = main_loop(functions, names, entry, follow_reference)
    if not loop or stored == 0:
        sys.exit(f"no storing loop found for {function} ({target.label()})")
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
    summary = {}
    for target in TARGETS:
        units = {}
        for family, sources in UNITS.items():
            for kind, source in zip(("neon", "reference"), sources):
                functions = split_functions(compile_to_assembly(source, target))
                units[(family, kind)] = (source, functions, demangle(list(functions)))
        for kernel, bytes_per_pixel, neon_function, reference_function, family in KERNELS:
            neon_unit = units[(family, "neon")]
            reference_unit = units[(family, "reference")]
            neon, neon_pixels = model(neon_unit[0], neon_function, bytes_per_pixel, target,
                                      neon_unit[1], neon_unit[2], False, args.keep)
            reference, reference_pixels = model(
                reference_unit[0], reference_function, bytes_per_pixel, target,
                reference_unit[1], reference_unit[2], True, args.keep)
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
