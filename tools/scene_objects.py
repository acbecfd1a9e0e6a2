"""The one way the content generators write a scene object: its name, then what else it carries
(a layer, whether it starts active, ...), its position and rotation rounded to millimetres and
thousandths of a degree, its components and its children, each only when given."""
from content_layers import layer_number


def r(v):
    return round(v, 3)


def obj(name, pos=None, rot=None, comps=None, children=None, **extra):
    if "layer" in extra:
        layer_number(extra["layer"])  # the content names layers; the name must exist
    o = {"name": name}
    o.update(extra)
    if pos is not None:
        o["position"] = [r(v) for v in pos]
    if rot is not None:
        o["rotation"] = [r(v) for v in rot]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o
