#!/usr/bin/env python3
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
"""Writes the aarch64 16 x 16 tile of the NEON quarter turn as scheduled assembly.

The tile (turnTiles16 in frames/kernels/row_kernels_neon.cpp, which
TurnBand16x16_NEON and TurnBand16x16Left_NEON run along a band) is
two halves, each eight pixels of all sixteen frame rows: sixteen `ld3` of
eight pixels, frame rows t and t + 8 joined in one register, three `trn`
stages, and one `st4` and one `st3` per 16-pixel output row.  Every register
of the machine is needed, and the Cortex-A53 issues in order, so the order of
the instructions and the choice of registers decide its speed.  This script
builds the tile's data flow and lists it in the order a greedy scheduler
finds against a model of the A53 as LLVM's machine-code analyser times it
(two micro-ops a cycle, a post-indexed store being two, one load/store unit
busy 4 cycles a `ld3` and 3 a store, one NEON unit, results after 7 cycles
for loads, 6 for NEON and 3 for integer adds, and results written back in
program order), allocating
registers as it goes: `ld3` into three consecutive registers, and each output
row into the three registers before an opaque-alpha register, as `st4` and
`st3` want them.

Regenerate after changing this script (README.md beside it):

    frames/kernels/generate/regenerate.sh

then check the result with `tools/kernels_cross_test.sh aarch64` and time it
with `tools/arm_model.sh`.
"""

import sys

LOAD_LATENCY, NEON_LATENCY, ADD_LATENCY, STORE_LATENCY = 7, 6, 3, 6
LOAD_BUSY, STORE_BUSY = 4, 3
ISSUE_WIDTH = 2

# Alpha registers and the three registers before each: an output row's
# group for `st4 {b, g, r, alpha}` and `st3 {b, g, r}`.  Even rows take the
# first group, odd rows the second.
ALPHA = (31, 27)
GROUPS = ((28, 29, 30), (24, 25, 26))
GROUP_REGISTERS = {r for group in GROUPS for r in group}


class Op:
    """One instruction of the tile, over named values rather than registers."""

    def __init__(self, kind, text, tag="", sources=(), defs=(), after=(), group=None):
        self.kind = kind  # alpha, add, load, join, trn, store
        self.text = text  # format string over the registers of defs + sources
        self.tag = tag  # the stage and rows it works on, as the output's comment
        self.sources = list(sources)  # value names read
        self.defs = list(defs)  # value names written
        self.after = list(after)  # ops that must come earlier (addresses, stores)
        self.group = group  # (group index, channel) for a row's last stage
        self.operand = None  # for an add: the address operand it sets
        self.height = 0
        self.issue = None
        self.registers = []


def build():
    """The ops of one tile, in data-flow order."""
    ops = []
    rows = {}  # address operand of each frame row for the current half

    def op(*args, **kwargs):
        ops.append(Op(*args, **kwargs))
        return ops[-1]

    alphas = [op("alpha", f"movi v{r}.16b, #255", "alpha") for r in ALPHA]
    # Each frame row has its own address register: the A53 model stalls a
    # post-indexed load until every earlier result is written back.
    steps = {1: "s1", 2: "s2", 4: "s4", 8: "s8"}
    rows[0] = Op("given", None)  # the block itself: an input of the asm
    rows[0].operand = "block"
    for t in range(1, 16):
        high = 1 << (t.bit_length() - 1)
        base = rows[t - high]
        a = op("add", f"add %x[r{t}], %x[{base.operand}], %x[{steps[high]}]", f"h0 address {t}",
               after=[base] if base.kind == "add" else [])
        a.operand = f"r{t}"
        rows[t] = a
    loads_by_row = {}
    last_store = None
    for half in range(2):
        if half == 1:
            for t in range(16):
                source = "block" if t == 0 else f"r{t}"
                a = op("add", f"add %x[r{t}], %x[{source}], #24", f"h1 address {t}",
                       after=([rows[t]] if rows[t].kind == "add" else []) + loads_by_row[t])
                a.operand = f"r{t}"
                rows[t] = a
        values = {}
        # Rows in the order the first stages want them: t with t + 8 (one
        # register), with t + 4 (the first stage), with t + 2 (the second).
        for t in (0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15):
            names = [f"h{half}l{t}{c}" for c in "bgr"]
            load = op("load", "ld3 {{{0}.8b, {1}.8b, {2}.8b}}, [%x[" + rows[t].operand + "]]",
                      f"h{half} load {t}", defs=names,
                      after=[rows[t]] if rows[t].kind == "add" else [])
            loads_by_row.setdefault(t, []).append(load)
            for c, name in zip("bgr", names):
                values[(t, c)] = name
        # Frame rows t and t + 8 share a register: low and high half.
        current = {}
        for t in range(8):
            for c in "bgr":
                joined = f"h{half}j{t}{c}"
                op("join", "mov {0}.d[1], {2}.d[0]", f"h{half} join {t} {c}",
                   sources=[values[(t, c)], values[(t + 8, c)]], defs=[joined])
                current[(t, c)] = joined
        for stage, (distance, shape, lanes) in enumerate(
                ((4, "4s", "32-bit"), (2, "8h", "16-bit"), (1, "16b", "8-bit"))):
            following = {}
            for t in range(8):
                if t & distance:
                    continue
                for c in "bgr":
                    a, b = current[(t, c)], current[(t + distance, c)]
                    for which, row in ((1, t), (2, t + distance)):
                        name = f"h{half}s{stage}r{row}{c}"
                        # The last stage writes straight into the row's group.
                        group = (row % len(GROUPS), "bgr".index(c)) if stage == 2 else None
                        op("trn", f"trn{which} {{0}}.{shape}, {{1}}.{shape}, {{2}}.{shape}",
                           f"h{half} {lanes} {t},{t + distance} {c}", sources=[a, b], defs=[name],
                           group=group)
                        following[(row, c)] = name
            current = following
        # Output rows leave in order through post-indexed pointers.
        for row in range(8):
            names = [current[(row, c)] for c in "bgr"]
            alpha = ALPHA[row % len(ALPHA)]
            for text in ("st4 {{{0}.16b, {1}.16b, {2}.16b, v" + str(alpha) + ".16b}}, "
                         "[%x[d32]], %x[d32Step]",
                         "st3 {{{0}.16b, {1}.16b, {2}.16b}}, [%x[d3]], %x[d3Step]"):
                last_store = op("store", text, f"h{half} store {row}", sources=names,
                                after=([last_store] if last_store else []) + alphas)
    return ops


def latency(op):
    return {"add": ADD_LATENCY, "load": LOAD_LATENCY, "store": STORE_LATENCY}.get(
        op.kind, NEON_LATENCY)


def uops(op):
    # A post-indexed store is two micro-ops: it fills an issue cycle.
    return 2 if op.kind == "store" else 1


class Registers:
    """Which value each vector register holds, and which are free."""

    def __init__(self, ops):
        self.free = set(range(32)) - set(ALPHA)
        self.register = {}
        self.pending = {}
        for o in ops:
            for v in o.sources:
                self.pending[v] = self.pending.get(v, 0) + 1
        self.emitted = set()

    def copy(self):
        other = Registers([])
        other.free, other.register = set(self.free), dict(self.register)
        other.pending, other.emitted = dict(self.pending), set(self.emitted)
        return other

    def released_by(self, o):
        return {self.register[v] for v in set(o.sources)
                if self.pending[v] == o.sources.count(v)}

    def destinations(self, o):
        """Registers for o's results, or None where none fit."""
        pool = self.free | self.released_by(o)
        if o.kind == "load":
            for first in sorted(pool - GROUP_REGISTERS) + sorted(pool & GROUP_REGISTERS):
                triple = [first, first + 1, first + 2]
                if all(r in pool for r in triple):
                    return triple
            return None
        if o.kind == "join":
            return [self.register[o.sources[0]]]
        if o.kind == "trn":
            if o.group is not None:
                r = GROUPS[o.group[0]][o.group[1]]
                return [r] if r in pool else None
            choices = sorted(pool - GROUP_REGISTERS) + sorted(pool & GROUP_REGISTERS)
            return choices[:1] or None
        return []

    def take(self, o, registers):
        for v in set(o.sources):
            self.pending[v] -= o.sources.count(v)
            if self.pending[v] == 0:
                self.free.add(self.register[v])
        for v, r in zip(o.defs, registers):
            self.free.discard(r)
            self.register[v] = r
        self.emitted.add(id(o))


def completes(state, ops, predecessors):
    """Whether the remaining ops can all still be placed from this state,
    trying them in data-flow order, loads last."""
    state = state.copy()
    remaining = [o for o in ops if id(o) not in state.emitted]
    while remaining:
        for loads in (False, True):
            placed = None
            for o in remaining:
                if (o.kind == "load") != loads:
                    continue
                if any(id(p) not in state.emitted for p in predecessors[id(o)]):
                    continue
                registers = state.destinations(o)
                if registers is not None:
                    placed = (o, registers)
                    break
            if placed:
                break
        if not placed:
            return False
        state.take(*placed)
        remaining.remove(placed[0])
    return True


def schedule(ops):
    producers = {d: o for o in ops for d in o.defs}
    predecessors = {id(o): [producers[s] for s in o.sources] + o.after for o in ops}
    successors = {id(o): [] for o in ops}
    for o in ops:
        for p in predecessors[id(o)]:
            successors[id(p)].append(o)
    # Height: the longest latency path to the end, the scheduler's priority.
    for o in reversed(ops):
        o.height = latency(o) + max((s.height for s in successors[id(o)]), default=0)

    state = Registers(ops)
    order = []
    last_issue, last_done, slots_used = 0, 0, 0
    unit_free = {"ls": 0, "neon": 0}

    def timing(o):
        start = last_issue
        for p in predecessors[id(o)]:
            # An address is a result; a load before the add that moves
            # its pointer, and one store before the next, only an order.
            if p in [producers.get(s) for s in o.sources] or p.kind in ("add", "alpha"):
                start = max(start, p.issue + latency(p))
            else:
                start = max(start, p.issue)
        if o.kind in ("load", "store"):
            start = max(start, unit_free["ls"])
        elif o.kind in ("join", "trn", "alpha"):
            start = max(start, unit_free["neon"])
        # In-order write-back: nothing may finish before the op issued last.
        start = max(start, last_done - latency(o))
        if start == last_issue and slots_used + uops(o) > ISSUE_WIDTH:
            start += 1
        return start

    while len(order) < len(ops):
        candidates = []
        for o in ops:
            if id(o) in state.emitted:
                continue
            if any(id(p) not in state.emitted for p in predecessors[id(o)]):
                continue
            registers = state.destinations(o)
            if registers is None:
                continue
            # Soonest first; then work on rows already loaded before new
            # loads, which hold registers; then the longest path to the end.
            candidates.append(((timing(o), o.kind == "load", -o.height), len(candidates), o,
                               registers))
        placed = None
        for _, _, o, registers in sorted(candidates, key=lambda c: c[:2]):
            after = state.copy()
            after.take(o, registers)
            if completes(after, ops, predecessors):
                placed = (o, registers)
                break
        if placed is None:
            sys.exit("no instruction can be placed: the registers are exhausted")
        o, registers = placed
        o.registers = [f"v{r}" for r in registers] + [f"v{state.register[v]}" for v in o.sources]
        start = timing(o)
        state.take(o, registers)
        o.issue = start
        slots_used = slots_used + uops(o) if start == last_issue else uops(o)
        last_issue = start
        last_done = start + latency(o)
        if o.kind == "load":
            unit_free["ls"] = start + LOAD_BUSY
        elif o.kind == "store":
            unit_free["ls"] = start + STORE_BUSY
        elif o.kind in ("join", "trn", "alpha"):
            unit_free["neon"] = start + 1
        order.append(o)
    return order, last_done


# The scheduler interleaves the stages, so a comment where a stage begins
# would sit above other stages' instructions; instead every instruction
# carries its stage as a tag, and this key heads the file.
STAGE_KEY = """\
The stages and the two halves interleave; each instruction is tagged with its
half (h0: pixels 0-7 of the 16 frame rows, h1: pixels 8-15), its stage and
the rows it works on (rows, not vector registers: the scheduler picks those):
  address t       frame row t's own address register; h1 moves it 8 pixels on
  alpha           opaque alpha for the bitmap's st4 (v31 even rows, v27 odd)
  load t          ld3: frame row t's 8 pixels, split into blue, green, red
  join t c        frame row t + 8 into the high half of row t's channel c
                  (b, g or r): rows 0-7 now hold all 16 frame rows
  32-bit t,t+4 c  rows t and t + 4 exchange 32-bit lanes (trn1, trn2)
  16-bit t,t+2 c  rows t and t + 2 exchange 16-bit pairs
  8-bit t,t+1 c   rows t and t + 1 exchange bytes: row t is now output row
                  t's channel c, 16 pixels long
  store n         output row n: st4 into the bitmap with alpha, st3 into the
                  frame"""


def main():
    ops = build()
    order, cycles = schedule(ops)
    lines = [(o.text if o.kind in ("add", "alpha") else o.text.format(*o.registers), o.tag)
             for o in order]
    width = max(len(text) for text, _ in lines) + len('"\\n"')
    print("// Generated by frames/kernels/generate/row_kernels_neon_tile_a64.py: do not edit;")
    print("// rerun it instead.")
    print(f"// One 16 x 16 tile, {len(order)} instructions, {cycles} cycles on the script's model.")
    for line in STAGE_KEY.splitlines():
        print(f"// {line}")
    for text, tag in lines:
        print(f'{{:<{width}}}  // {tag}'.format(f'"{text}\\n"'))


if __name__ == "__main__":
    main()
