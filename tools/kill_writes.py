#!/usr/bin/env python3
"""Kills tolva at random moments of the runs that write files, and counts what is left.

    tools/kill_writes.py [BUILD_DIR] [KILLS_PER_WRITE] [SEED]

Each write (the record editor's Save, the screen updater's GO, Setup, HOSTLINK, COPY, the
launch's TEMP.BAT, the upgrade of an old record) is a headless run on a fresh copy of its
drive. One whole run gives the files as they are afterwards; then each killed run (SIGKILL
after a random delay up to the whole run's time) is checked: every file must be as it was or
as the whole run leaves it (else it is partial), and hidden `.~tolva-` names are leftovers.
The next start (an ordinary boot) and a listing of every folder by DOS follow, and the
leftovers are counted again.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
kills = int(sys.argv[2]) if len(sys.argv) > 2 else 100
random.seed(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
tolva = os.path.join(build, "tolva")
scenarios = os.path.join(top, "tests", "scenarios")


def body(script):
    """The commands of a scenario script, without its header lines."""
    with open(os.path.join(scenarios, script)) as f:
        return "".join(l for l in f if not l.startswith("#!"))


WRITES = [
    ("Save", "entryedit/save_faults", ["--run", "\\tolvacga\\entryedt"], body("entryedit/save_faults.tolva")),
    ("GO", "screenbuild/faults", ["--run", "command"], body("screenbuild/list_faults.tolva")),
    ("Setup", "desktop/faults/current", [], body("desktop/faults/setup.tolva")),
    ("HOSTLINK", os.path.join(build, "install-tree"), ["--run", "hostlink mc mc -b"], ""),
    ("COPY", "prompt/root", ["--run", "copy notes.txt copied.txt"], ""),
    ("launch", "desktop/faults/current", [], body("desktop/faults/launch.tolva")),
    ("upgrade", "desktop/faults/old", [], body("desktop/faults/upgrade.tolva")),
]


def tree(folder):
    out = {}
    for dirpath, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = f.read()
    return out


def leftovers(folder):
    return sum(1 for _, _, files in os.walk(folder) for n in files if n.startswith(".~tolva-"))


def run(work, options, script, kill_after=None):
    with open(os.path.join(work, "script.tolva"), "w") as f:
        f.write(script)
    argv = [tolva, "--headless", "--root", "c", "--script", "script.tolva",
            "--printer-file", "printer.txt"] + options
    p = subprocess.Popen(argv, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if kill_after is not None:
        time.sleep(kill_after)
        p.kill()
    p.wait()


def fresh(root, work):
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    source = root if os.path.isabs(root) else os.path.join(scenarios, root)
    shutil.copytree(source, os.path.join(work, "c"), symlinks=False)


def dos_folders(drive):
    """Every folder of the drive as DOS names it, for a DIR of each."""
    out = []
    for dirpath, dirs, _ in os.walk(drive):
        rel = os.path.relpath(dirpath, drive)
        out.append("\\" if rel == "." else "\\" + rel.replace("/", "\\"))
    return out


def main():
    scratch = tempfile.mkdtemp(prefix="tolva-kills-")
    print("| write | files it changes | whole run (ms) | kills | partial files | leftovers after the kill | after the next start | after DOS lists the folders |")
    print("|---|---|---|---|---|---|---|---|")
    totals = [0, 0, 0, 0, 0]
    for name, root, options, script in WRITES:
        work = os.path.join(scratch, "whole")
        fresh(root, work)
        old = tree(os.path.join(work, "c"))
        start = time.monotonic()
        run(work, options, script)
        whole = time.monotonic() - start
        new = tree(os.path.join(work, "c"))
        changed = sum(1 for p in set(old) | set(new) if old.get(p) != new.get(p))
        partial = after_kill = after_start = after_listing = 0
        for _ in range(kills):
            work = os.path.join(scratch, "killed")
            fresh(root, work)
            run(work, options, script, random.uniform(0, whole))
            drive = os.path.join(work, "c")
            now = tree(drive)
            for path, content in now.items():
                if os.path.basename(path).startswith(".~tolva-"):
                    continue
                if content != old.get(path) and content != new.get(path):
                    partial += 1
            after_kill += leftovers(drive)
            run(work, [], "")
            after_start += leftovers(drive)
            batch = "".join("dir " + f + " >nul\r\n" for f in dos_folders(drive))
            with open(os.path.join(drive, "LISTALL.BAT"), "w", newline="") as f:
                f.write(batch)
            run(work, ["--run", "\\listall"], "")
            after_listing += leftovers(drive)
        print(f"| {name} | {changed} | {whole * 1000:.0f} | {kills} | {partial} | {after_kill} | {after_start} | {after_listing} |")
        for i, v in enumerate([kills, partial, after_kill, after_start, after_listing]):
            totals[i] += v
    print("| all | | | " + " | ".join(str(t) for t in totals) + " |")
    shutil.rmtree(scratch)


main()
