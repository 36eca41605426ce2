#!/usr/bin/env python3
"""state_owners.py -- the formatter keeps no mutable variable at namespace
scope: every piece of its state belongs to a unit of the engine made for a
run, so that two runs, one after the other or at once on two threads, share
nothing.

Lists the data objects of the formatter's library (nm) that lie in writable
sections (.data, .bss and their thread-local kin) and are not a compiler's
own (guard variables, vtables, type information).  Read-only tables, and
constants that are relocated when the program is loaded (.data.rel.ro),
pass.  Any variable found fails the check, with its name and
the object file that defines it.

  state_owners.py --nm NM LIBRARY
"""
import argparse
import subprocess
import sys

# The variables that stay, each with its reason.
ALLOWED = {
    # Descriptor 0 belongs to the process: whether it was closed when the
    # program started is a fact of the process, found once and never changed.
    "(anonymous namespace)::stdin_closed_at_start()::closed",
}

# Symbols the compiler and the C++ runtime make, not the program's state.
COMPILER_OWN = ("DW.ref.", "guard variable for ", "vtable for ", "typeinfo for ",
                "typeinfo name for ",
                "VTT for ", "construction vtable for ", "TLS init function for ",
                "TLS wrapper function for ")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--nm", default="nm")
    ap.add_argument("library")
    args = ap.parse_args()
    out = subprocess.run([args.nm, "-C", "--defined-only", "--format=sysv", args.library],
                         check=True, capture_output=True, text=True).stdout
    found = []
    member = "?"
    for line in out.splitlines():
        if line.startswith("Symbols from "):
            member = line.split("[")[-1].rstrip("]:") if "[" in line else line
            continue
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 7 or fields[3] not in ("OBJECT", "TLS"):
            continue
        name, section = fields[0], fields[6]
        # Writable data; constants that need relocating (.data.rel.ro) are
        # read-only once the program is loaded.
        if not section.startswith((".data", ".bss", ".tdata", ".tbss")):
            continue
        if section.startswith(".data.rel.ro"):
            continue
        if name.startswith(COMPILER_OWN) or name in ALLOWED:
            continue
        found.append(f"{member}: {name}")
    if found:
        print("mutable variables at namespace scope (each belongs in a unit of the engine):")
        for f in found:
            print("  " + f)
        return 1
    print("no mutable variable at namespace scope")
    return 0


if __name__ == "__main__":
    sys.exit(main())
