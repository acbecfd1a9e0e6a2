#!/usr/bin/env python3
"""Runs each content generator into a temporary folder and compares what it writes with
assets/, byte for byte. Fails naming the generator to run when a file drifted or is
missing, so hand edits to generated content and forgotten re-runs are caught."""
import pathlib
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"
GENERATORS = ["tools/make_plane_content.py", "tools/make_flight_content.py", "tools/make_mission_rows.py",
              "tools/make_menu_content.py", "tools/make_lobby_content.py", "tools/make_sound_content.py",
              "tools/make_room_content.py"]


def drift(generator, out):
    """What differs between the generator's output in out and assets/, one line a file."""
    run = subprocess.run([sys.executable, str(REPO / generator), "--out", str(out)])
    if run.returncode != 0:
        return ["%s failed (exit status %d)" % (generator, run.returncode)]
    made = sorted(p for p in out.rglob("*") if p.is_file())
    if not made:
        return ["%s wrote nothing into %s" % (generator, out)]
    problems = []
    for path in made:
        rel = path.relative_to(out).as_posix()
        kept = ASSETS / rel
        if not kept.is_file():
            problems.append("assets/%s is missing" % rel)
        elif kept.read_bytes() != path.read_bytes():
            problems.append("assets/%s differs from what the generator writes" % rel)
    return problems


def main():
    failed = False
    for generator in GENERATORS:
        with tempfile.TemporaryDirectory() as tmp:
            problems = drift(generator, pathlib.Path(tmp))
        for problem in problems:
            print("%s: run python3 %s (change its tables, not the files)" % (problem, generator))
        failed = failed or bool(problems)
    if not failed:
        print("generated content matches assets/")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
