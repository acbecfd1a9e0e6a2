"""The physics layers by name, read from assets/config/layers.json: the one place that
numbers them. The content generators look their layers up here instead of repeating the
numbers."""
import json
import pathlib

LAYERS_FILE = pathlib.Path(__file__).resolve().parent.parent / "assets" / "config" / "layers.json"


def layer_names():
    return json.loads(LAYERS_FILE.read_text())["layers"]


def layer_number(name):
    """The number of the layer called name; fails on a name layers.json does not have."""
    names = layer_names()
    if name not in names:
        raise SystemExit("%s has no layer called %r" % (LAYERS_FILE, name))
    return names.index(name)


def layer_name(name):
    """The name itself, once checked against layers.json (the content files accept names)."""
    layer_number(name)
    return name
