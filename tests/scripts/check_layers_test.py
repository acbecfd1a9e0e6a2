#!/usr/bin/env python3
"""Runs scripts/check-layers.py on small trees written into a temporary folder: for each
rule one tree that keeps it and one that breaks it."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"

# name, {file: its text}, the breach expected in the output (None: the tree is clean)
CASES = [
    ("module includes one allowed below it",
     {"engine/physics/Physics.cpp": '#include "engine/assets/Resources.h"\n#include "engine/runtime/Object.h"\n'},
     None),
    ("module includes one above it",
     {"engine/runtime/Runtime.cpp": '#include "engine/runtime/Object.h"\n#include "engine/render/Camera.h"\n'},
     'engine/runtime/Runtime.cpp:2: includes "engine/render/Camera.h": engine/runtime may include only itself, '
     "not render"),
    ("module reaches up through a relative path",
     {"engine/runtime/Scene.cpp": '#include "../input/Input.h"\n', "engine/input/Input.h": ""},
     'engine/runtime/Scene.cpp:1: includes "../input/Input.h": engine/runtime may include only itself, not input'),
    ("module includes up with angle brackets",
     {"engine/storage/Files.cpp": "#include <engine/services/ServiceHub.h>\n"},
     "engine/storage/Files.cpp:1: includes <engine/services/ServiceHub.h>: engine/storage may include only "
     "itself and runtime, not services"),
    ("the composition root includes every module",
     {"engine/app/Engine.cpp": '#include "engine/render/Camera.h"\n#include "engine/net/Host.h"\n'},
     None),
    ("engine folder missing from the rules",
     {"engine/haptics/Rumble.cpp": '#include "engine/runtime/Object.h"\n'},
     "engine/haptics/Rumble.cpp:1: includes \"engine/runtime/Object.h\": engine/haptics/Rumble.cpp is in no "
     "engine module"),
    ("engine includes the game",
     {"engine/ui/Widgets.cpp": '#include "game/hud/Hud.h"\n'},
     'engine/ui/Widgets.cpp:1: includes "game/hud/Hud.h": engine/ may include only engine/'),
    ("game includes the engine and itself",
     {"game/flight/Flight.cpp": '#include "engine/physics/Physics.h"\n#include "game/career/Jobs.h"\n'},
     None),
    ("game includes the app",
     {"game/flight/Flight.cpp": '#include "apps/kestrova/Options.h"\n'},
     'game/flight/Flight.cpp:1: includes "apps/kestrova/Options.h": game/ may include only engine/ and game/'),
    ("backend includes its libraries",
     {"engine/physics/backend/BulletWorld.cpp": "#include <btBulletDynamicsCommon.h>\n"
                                                "#include <BulletCollision/CollisionShapes/btBoxShape.h>\n",
      "engine/render/backend/Window.cpp": "#include <SDL.h>\n#include <GL/glcorearb.h>\n"
                                          "#include <backends/imgui_impl_opengl3.h>\n",
      "engine/storage/backend/Sqlite.cpp": "#include <sqlite3.h>\n#include <vector>\n"},
     None),
    ("module outside backend includes Bullet",
     {"engine/physics/Physics.cpp": "#include <btBulletDynamicsCommon.h>\n"},
     "engine/physics/Physics.cpp:1: includes <btBulletDynamicsCommon.h>: only engine/*/backend/ files may "
     "include Bullet"),
    ("game includes SDL",
     {"game/hud/Hud.cpp": "#include <string>\n#include <SDL2/SDL_keycode.h>\n"},
     "game/hud/Hud.cpp:2: includes <SDL2/SDL_keycode.h>: only engine/*/backend/ files may include SDL"),
    ("app includes ImGui",
     {"apps/kestrova/Main.cpp": '#include "imgui.h"\n'},
     'apps/kestrova/Main.cpp:1: includes "imgui.h": only engine/*/backend/ files may include Dear ImGui'),
    ("network module outside backend includes ENet",
     {"engine/net/Host.cpp": "#include <enet/enet.h>\n"},
     "engine/net/Host.cpp:1: includes <enet/enet.h>: only engine/*/backend/ files may include ENet"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def check(root, *extra):
    return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), *extra],
                          capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, breach in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                write_tree(pathlib.Path(tmp), files)
                result = check(tmp)
                if breach is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertNotIn("includes", result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(breach, result.stdout)

    def test_list_prints_every_breach_the_default_shortens(self):
        count = 60
        files = {"engine/runtime/R%02d.cpp" % k: '#include "engine/ui/Widgets.h"\n' for k in range(count)}
        with tempfile.TemporaryDirectory() as tmp:
            write_tree(pathlib.Path(tmp), files)
            short, full = check(tmp), check(tmp, "--list")
        for result in (short, full):
            self.assertEqual(result.returncode, 1)
            self.assertIn("layering: %d breach(es)" % count, result.stdout)
        self.assertLess(short.stdout.count("may include only"), count)
        self.assertIn("--list shows every breach", short.stdout)
        self.assertEqual(full.stdout.count("may include only"), count)
        self.assertIn("engine/runtime/R%02d.cpp" % (count - 1), full.stdout)


if __name__ == "__main__":
    unittest.main()
