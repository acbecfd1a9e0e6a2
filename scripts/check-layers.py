#!/usr/bin/env python3
"""Checks the include graph against the layering rules below: which engine module may include
which, what game/ and apps/ may include, and that only engine/*/backend/ files include the
platform and third-party libraries. Exits 1 with one line per breach, 0 when the rules hold.

  scripts/check-layers.py            the breaches, the first MAX_SHOWN of them
  scripts/check-layers.py --list     every breach
  scripts/check-layers.py --root DIR check another tree (the test runs it on small fixtures)
"""
import argparse
import pathlib
import re
import sys

# ------------------------------------------------------------------------- the rules
# The engine modules each engine module may include besides itself. Dependencies point down.
ALL_MODULES = "*"
ENGINE_RULES = {
    "runtime": [],
    "audio": ["runtime"],
    "text": ["runtime"],
    "storage": ["runtime"],
    "assets": ["runtime"],
    "physics": ["runtime", "assets"],
    "input": ["runtime", "assets"],
    "ui": ["runtime", "assets", "input"],
    "render": ["runtime", "assets", "input", "ui"],
    "services": ["runtime", "storage", "ui"],
    "net": ["runtime"],
    "app": ALL_MODULES,  # the composition root builds and drives every module
}
# The top-level folders each top-level folder may include (engine/ is refined by ENGINE_RULES).
FOLDER_RULES = {
    "engine": ["engine"],
    "game": ["engine", "game"],
    "apps": ["engine", "game", "apps"],
}
# Libraries only files under engine/<module>/backend/ may include, as patterns on the path
# written in the #include.
BACKEND_ONLY = {
    "SDL": [r"(^|/)SDL[^/]*\.h$", r"^SDL2?/"],
    "OpenGL": [r"^GL/", r"^GLES\d*/", r"(^|/)glad", r"^OpenGL/"],
    "Dear ImGui": [r"(^|/)imgui[^/]*$"],
    "Bullet": [r"(^|/)bt[^/]*\.h$", r"^Bullet", r"^LinearMath/", r"^BulletCollision/", r"^BulletDynamics/"],
    "ENet": [r"^enet/"],
    "SQLite": [r"^sqlite3\.h$"],
    "hiredis": [r"(^|/)hiredis"],
    "libsodium": [r"^sodium(\.h$|/)"],
    "tinygltf": [r"(^|/)tiny_gltf\.h$"],
    "stb": [r"^stb/", r"(^|/)stb_image[^/]*\.h$"],
}
CHECKED_FOLDERS = ["engine", "game", "apps"]
# An include starting with one of these (or with any folder at the root) names a file of ours.
OUR_FOLDERS = ["engine", "game", "apps", "tests", "bench", "fuzz", "tools"]
SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx"}
MAX_SHOWN = 40
# -------------------------------------------------------------------------------------

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
BACKEND_PATTERNS = [(lib, re.compile(p)) for lib, pats in BACKEND_ONLY.items() for p in pats]


def includes(path):
    """(line number, quote, included path) for each #include line of a source file."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1), m.group(2)


def resolve(root, source, quote, target):
    """The included file as a path from the root when it is one of ours, else None."""
    if quote == '"':
        beside = (source.parent / target).resolve()
        if beside.is_file() and beside.is_relative_to(root):
            return beside.relative_to(root).as_posix()
    first = target.split("/")[0]
    if "/" in target and (first in OUR_FOLDERS or (root / first).is_dir()):
        return target
    return None


def engine_module(rel):
    """'physics' for engine/physics/..., None for anything outside an engine module."""
    parts = rel.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def is_backend(rel):
    parts = rel.split("/")
    return len(parts) > 3 and parts[0] == "engine" and parts[2] == "backend"


def third_party(target):
    """The backend-only library a path names, or None."""
    for lib, pattern in BACKEND_PATTERNS:
        if pattern.search(target):
            return lib
    return None


def module_breach(source_rel, target_rel):
    """Why source may not include target (both ours), or None when it may."""
    folder, target_folder = source_rel.split("/")[0], target_rel.split("/")[0]
    if target_folder not in FOLDER_RULES.get(folder, []):
        allowed = " and ".join(f + "/" for f in FOLDER_RULES.get(folder, [])) or "nothing of ours"
        return "%s/ may include only %s" % (folder, allowed)
    if folder != "engine" or target_folder != "engine":
        return None
    module, target_module = engine_module(source_rel), engine_module(target_rel)
    if module not in ENGINE_RULES:
        return "%s is in no engine module of the rules table of scripts/check-layers.py" % source_rel
    if target_module not in ENGINE_RULES:
        return "%s is in no engine module of the rules table" % target_rel
    allowed = ENGINE_RULES[module]
    if target_module == module or allowed == ALL_MODULES or target_module in allowed:
        return None
    others = " and " + ", ".join(allowed) if allowed else ""
    return "engine/%s may include only itself%s, not %s" % (module, others, target_module)


def breaches(root):
    """Every breach as 'file:line: includes X: why', in file order."""
    found = []
    for folder in CHECKED_FOLDERS:
        base = root / folder
        if not base.is_dir():
            continue
        for source in sorted(p for p in base.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file()):
            source_rel = source.relative_to(root).as_posix()
            for number, quote, target in includes(source):
                ours = resolve(root, source, quote, target)
                if ours is not None:
                    why = module_breach(source_rel, ours)
                else:
                    lib = third_party(target)
                    why = None
                    if lib is not None and not is_backend(source_rel):
                        why = "only engine/*/backend/ files may include %s" % lib
                if why:
                    shown = quote + target + ('"' if quote == '"' else ">")
                    found.append("%s:%d: includes %s: %s" % (source_rel, number, shown, why))
    return found


def main():
    parser = argparse.ArgumentParser(description="Checks the include graph against the layering rules.")
    parser.add_argument("--list", action="store_true", help="print every breach")
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the tree to check (default: this repository)")
    args = parser.parse_args()
    root = args.root.resolve()
    found = breaches(root)
    shown = found if args.list else found[:MAX_SHOWN]
    for line in shown:
        print(line)
    if len(found) > len(shown):
        print("... and %d more (--list shows every breach)" % (len(found) - len(shown)))
    if found:
        print("layering: %d breach(es); the rules are the tables at the top of scripts/check-layers.py"
              % len(found))
        return 1
    print("layering: the include graph follows the rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
