"""Building blocks for the game's content: objects, primitives, static colliders and the
city props (buildings, cars, fences, barrels, crates, lamps) that levels are made of.

Every solid thing is a static box collider on the default layer: shots and sight lines stop
at it, and the navigation mesh is built from it. Layer "Collider" is for invisible helper
volumes that rays pass through.
"""
import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
# Where generated files go: DATA, or a scratch folder when checking that DATA is current.
OUT = DATA
WRITTEN = []


# Component types the game registers (from `levelcheck --types`); None writes everything.
# Components the game does not know yet are left out, so the content loads while the code
# that owns them is still being written.
REGISTERED = None
DROPPED = set()


def _filter(o):
    if isinstance(o, dict):
        if "components" in o and REGISTERED is not None:
            keep = []
            for c in o["components"]:
                if c.get("component") in REGISTERED:
                    keep.append(c)
                else:
                    DROPPED.add(c.get("component"))
            o["components"] = keep
            if not keep:
                del o["components"]
        for v in o.values():
            _filter(v)
    elif isinstance(o, list):
        for v in o:
            _filter(v)


# Arrays of plain values up to this width stay on one line ([1.5, 0, 2]), so a position
# reads as one and a diff shows the object that moved rather than a lone number.
SHORT_ARRAY = 72


def dumps(o, level=0):
    pad = " " * (level + 1)
    if isinstance(o, dict):
        if not o:
            return "{}"
        items = [pad + json.dumps(k) + ": " + dumps(v, level + 1) for k, v in o.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * level + "}"
    if isinstance(o, list):
        if not o:
            return "[]"
        if not any(isinstance(v, (dict, list)) for v in o):
            inline = "[" + ", ".join(json.dumps(v) for v in o) + "]"
            if len(inline) <= SHORT_ARRAY:
                return inline
        return "[\n" + ",\n".join(pad + dumps(v, level + 1) for v in o) + "\n" + " " * level + "]"
    return json.dumps(o)


def write_json(rel, obj, header=None):
    if rel.startswith("templates/") or rel.startswith("scenes/"):
        _filter(obj)
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = dumps(obj)
    with open(path, "w") as f:
        if header:
            for line in header.strip().splitlines():
                f.write("// " + line + "\n")
        f.write(text + "\n")
    WRITTEN.append(rel)


def r3(v):
    return [round(float(x), 4) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, layer=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None and any(abs(a) > 1e-6 for a in rot):
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else scale
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mr(mesh, material, shadows=True):
    return {"component": "MeshRenderer", "mesh": mesh, "materials": [mat(material)], "castShadows": shadows}


def mat(m):
    return m if isinstance(m, dict) else "Materials/" + m


def box_collider(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    c = {"component": "BoxCollider", "size": r3(size)}
    if trigger:
        c["isTrigger"] = True
    if any(center):
        c["center"] = r3(center)
    return c


def prim(name, mesh, material, pos, scale, rot=None, shadows=True):
    """A visual piece without collision."""
    return obj(name, pos, rot, scale, [mr(mesh, material, shadows)])


def solid(name, material, pos, scale, rot=None, mesh="Cube", children=None, extra=None, layer=None):
    """A box you cannot walk through: drawn, and a static collider the nav mesh is built from."""
    comps = [mr(mesh, material), box_collider()]
    if extra:
        comps += extra
    return obj(name, pos, rot, scale, comps, children, layer=layer)


def group(name, pos=(0, 0, 0), children=None, rot=None, comps=None, tag=None, layer=None, active=None):
    return obj(name, pos, rot, None, comps, children or [], tag=tag, layer=layer, active=active)


# ---- city props ---------------------------------------------------------------------------

def building(name, x, z, w, d, h, material="Brick", facing=1, window="Window", floors=None, sign=None):
    """A block of flats or offices: body, window rows on the street face, a roof rim and
    rooftop clutter. `facing` is +1 when the street lies toward +x, -1 toward -x."""
    kids = [solid("Body", material, (0, h / 2, 0), (w, h, d))]
    floors = floors or max(1, int(h / 3.2))
    face_x = facing * (w / 2 + 0.03)
    cols = max(1, int(d / 2.6))
    for f in range(floors):
        y = 1.9 + f * 3.2
        if y > h - 0.8:
            break
        for c in range(cols):
            zz = -d / 2 + (c + 0.5) * d / cols
            lit = (f * 7 + c * 3 + len(name)) % 5 != 0
            kids.append(prim("Win%d_%d" % (f, c), "Cube", window if lit else "WindowDark",
                             (face_x, y, zz), (0.06, 1.5, min(1.6, d / cols * 0.6)), shadows=False))
    kids.append(prim("Rim", "Cube", "Concrete", (0, h + 0.15, 0), (w + 0.3, 0.3, d + 0.3)))
    kids.append(prim("Vent", "Cube", "Metal", (w * 0.15, h + 0.7, d * 0.2), (1.4, 1.0, 1.4)))
    kids.append(prim("Antenna", "Cylinder", "Metal", (-w * 0.2, h + 1.8, -d * 0.25), (0.08, 1.8, 0.08)))
    if sign:
        kids.append(prim("Sign", "Cube", sign, (face_x + facing * 0.1, min(h - 1.5, 5.5), 0),
                         (0.12, 1.0, min(d * 0.6, 4.5)), shadows=False))
    return group(name, (x, 0, z), kids)


def car(name, x, z, yaw=0, color="CarRed"):
    """A low 2038 saloon: body, glass cabin, four wheels and a light strip. Solid."""
    kids = [
        prim("Body", "Cube", color, (0, 0.55, 0), (1.8, 0.6, 4.2)),
        prim("Cabin", "Cube", "Glass", (0, 1.05, -0.2), (1.6, 0.5, 2.2)),
        prim("LightStrip", "Cube", "LampCyan", (0, 0.6, 2.11), (1.6, 0.08, 0.04), shadows=False),
        prim("TailStrip", "Cube", "LampRed", (0, 0.7, -2.11), (1.6, 0.08, 0.04), shadows=False),
    ]
    for i, (wx, wz) in enumerate([(-0.85, 1.35), (0.85, 1.35), (-0.85, -1.35), (0.85, -1.35)]):
        kids.append(prim("Wheel%d" % i, "Cylinder", "Tire", (wx, 0.34, wz), (0.68, 0.13, 0.68), rot=(0, 0, 90)))
    comps = [box_collider((1.9, 1.4, 4.3), (0, 0.7, 0))]
    return obj(name, (x, 0, z), (0, yaw, 0), None, comps, kids)


def barrel(name, x, z, color="BarrelRed", env=True):
    comps = [mr("Cylinder", color), box_collider((1, 2, 1))]
    if env:
        comps.append({"component": "EnvironmentObject", "material": "metal"})
    return obj(name, (x, 0.55, z), None, (0.7, 0.55, 0.7), comps)


def crate(name, x, z, size=1.0, yaw=0, y=None):
    comps = [mr("Cube", "Wood"), box_collider(), {"component": "EnvironmentObject", "material": "wood"}]
    return obj(name, (x, size / 2 if y is None else y, z), (0, yaw, 0), (size, size, size), comps)


def fence(name, x, z, length, yaw=0, height=1.1, material="Fence"):
    """A chain fence run along local x, with posts. Solid."""
    kids = [prim("Mesh", "Cube", material, (0, height / 2, 0), (length, height, 0.06))]
    n = max(2, int(length / 2) + 1)
    for i in range(n):
        px = -length / 2 + i * length / (n - 1)
        kids.append(prim("Post%d" % i, "Cylinder", "Metal", (px, height / 2 + 0.05, 0), (0.08, height / 2 + 0.05, 0.08)))
    return obj(name, (x, 0, z), (0, yaw, 0), None, [box_collider((length, height, 0.2), (0, height / 2, 0))], kids)


def lamp(name, x, z, facing=1, light=True):
    kids = [
        prim("Pole", "Cylinder", "Metal", (0, 2.5, 0), (0.14, 2.5, 0.14)),
        prim("Arm", "Cube", "Metal", (facing * 0.7, 4.95, 0), (1.4, 0.1, 0.14)),
        prim("Head", "Cube", "Lamp", (facing * 1.3, 4.85, 0), (0.5, 0.12, 0.3), shadows=False),
    ]
    if light:
        kids.append(obj("Light", (facing * 1.3, 4.5, 0), comps=[
            {"component": "Light", "type": "Point", "color": "#FFD9A0", "intensity": 1.4, "range": 11,
             "shadows": "None"}]))
    return obj(name, (x, 0, z), None, None, [box_collider((0.3, 5, 0.3), (0, 2.5, 0))], kids)


def ground(name, x0, x1, z0, z1):
    """Street and pavements: drawn planes over one thin walkable collider."""
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    kids = [
        obj("Walkable", (cx, -0.25, cz), None, (w, 0.5, d), [box_collider()]),
        prim("Road", "Plane", "Road", (0, 0.0, cz), (1.2, 1, d / 10), shadows=False),
        prim("PavementL", "Cube", "Models", ((x0 - 6) / 2 - 0.0, 0.06, cz), (abs(x0 + 6), 0.12, d), shadows=False),
        prim("PavementR", "Cube", "Models", ((x1 + 6) / 2, 0.06, cz), (abs(x1 - 6), 0.12, d), shadows=False),
        prim("KerbL", "Cube", "Concrete", (-6.05, 0.08, cz), (0.15, 0.16, d), shadows=False),
        prim("KerbR", "Cube", "Concrete", (6.05, 0.08, cz), (0.15, 0.16, d), shadows=False),
    ]
    # Lane dashes down the middle.
    z = z0 + 2
    i = 0
    while z < z1 - 1:
        kids.append(prim("Dash%d" % i, "Cube", "Paint", (0, 0.012, z), (0.18, 0.01, 1.6), shadows=False))
        z += 4
        i += 1
    return group(name, (0, 0, 0), kids)


def wall(name, x, z, w, h, d=0.4, yaw=0, material="Concrete"):
    return solid(name, material, (x, h / 2, z), (w, h, d), rot=(0, yaw, 0))


def dumpster(name, x, z, yaw=0):
    kids = [prim("Bin", "Cube", "Dumpster", (0, 0.6, 0), (1.8, 1.1, 1.1)),
            prim("Lid", "Cube", "MetalDark", (0, 1.18, -0.05), (1.85, 0.06, 1.2), rot=(-8, 0, 0))]
    return obj(name, (x, 0, z), (0, yaw, 0), None, [box_collider((1.8, 1.2, 1.1), (0, 0.6, 0)),
                                                    {"component": "EnvironmentObject", "material": "metal"}],
               kids)


def tree(name, x, z, snow=False):
    kids = [prim("Planter", "Cube", "ConcreteDark", (0, 0.3, 0), (1.2, 0.6, 1.2)),
            prim("Trunk", "Cylinder", "WoodDark", (0, 1.5, 0), (0.22, 1.0, 0.22)),
            prim("Crown", "Sphere", "Snow" if snow else "Hedge", (0, 3.0, 0), (1.9, 1.7, 1.9)),
            prim("Crown2", "Sphere", "Snow" if snow else "Grass", (0.4, 3.5, 0.2), (1.2, 1.1, 1.2))]
    return obj(name, (x, 0, z), None, None, [box_collider((1.2, 0.6, 1.2), (0, 0.3, 0))], kids)


def bench(name, x, z, yaw=0):
    kids = [prim("Seat", "Cube", "Wood", (0, 0.45, 0), (1.6, 0.06, 0.45)),
            prim("Back", "Cube", "Wood", (0, 0.75, -0.2), (1.6, 0.35, 0.05)),
            prim("LegL", "Cube", "MetalDark", (-0.7, 0.22, 0), (0.06, 0.44, 0.4)),
            prim("LegR", "Cube", "MetalDark", (0.7, 0.22, 0), (0.06, 0.44, 0.4))]
    return obj(name, (x, 0, z), (0, yaw, 0), None, [box_collider((1.6, 0.9, 0.5), (0, 0.45, 0))], kids)


def bus_stop(name, x, z, yaw=0, sign="NeonCyan"):
    kids = [prim("Roof", "Cube", "MetalDark", (0, 2.5, 0), (3.2, 0.1, 1.4)),
            prim("Back", "Cube", "Glass", (0, 1.3, -0.65), (3.0, 2.2, 0.05)),
            prim("PostL", "Cube", "Metal", (-1.5, 1.25, 0.6), (0.08, 2.5, 0.08)),
            prim("PostR", "Cube", "Metal", (1.5, 1.25, 0.6), (0.08, 2.5, 0.08)),
            prim("Ad", "Cube", sign, (1.62, 1.4, -0.1), (0.06, 1.6, 0.9), shadows=False)]
    return obj(name, (x, 0, z), (0, yaw, 0), None, [box_collider((3.2, 2.5, 0.2), (0, 1.25, -0.65))], kids)


def barricade(name, x, z, yaw=0):
    """Police water-filled barrier: low, striped."""
    kids = [prim("Body", "Cube", "CarWhite", (0, 0.4, 0), (2.0, 0.8, 0.5)),
            prim("Stripe", "Cube", "LampRed", (0, 0.55, 0.26), (1.8, 0.12, 0.02), shadows=False)]
    return obj(name, (x, 0, z), (0, yaw, 0), None, [box_collider((2.0, 0.8, 0.5), (0, 0.4, 0))], kids)
