"""The physics layers by name, read from assets/config/layers.json: the one place that
numbers them. The content generators look their layers up here instead of repeating the
numbers."""
import json
import pathlib

LAYERS_FILE = pathlib.Path(__file__).resolve().parent.parent / "assets" / "config" / "layers.json"


def layer_number(name):
    """The number of the layer called name; stops the generator on a name layers.json lacks."""
    names = json.loads(LAYERS_FILE.read_text())["layers"]
    if name not in names:
        raise SystemExit("%s has no layer called %r" % (LAYERS_FILE, name))
    return names.index(name)
