"""Segmented humanoid bodies written out as object trees: one object per skeleton bone
(named as the bone, so the animator binds it), each carrying its mesh piece as a child.
The proportions and default pieces follow the animation module's body builder
(data/anim/skeleton.json and data/anim/bodies), so clips play on these bodies as on built
ones; writing the bones into the template lets other fields point at them (weapon holders,
joints, eat checks, skin holders)."""
import json
import math
import os
import re

from scenery import DATA, obj, r3, write_json


def load_jsonc(path):
    text = open(path).read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return json.loads(text)


SKELETON = load_jsonc(os.path.join(DATA, "anim", "skeleton.json"))["bones"]
BONES = [b["name"] for b in SKELETON]
PARENT = {b["name"]: b.get("parent") for b in SKELETON}
REST = {b["name"]: b["position"] for b in SKELETON}


def body(name):
    return load_jsonc(os.path.join(DATA, "anim", "bodies", name + ".json"))


def rest_positions(d):
    h, g = d.get("height", 1.0), d.get("girth", 1.0)
    out = {}
    for b in BONES:
        p = [c * h for c in REST[b]]
        if "Shoulder" in b or "UpperLeg" in b:
            p[0] *= g
        out[b] = p
    return out


def default_part(d, rest, b):
    g, belly, h = d.get("girth", 1.0), d.get("belly", 0.0), d.get("height", 1.0)
    child = next((c for c in BONES if PARENT[c] == b), None)
    to = rest[child] if child else [0, 0, 0]
    shape, color = "Cube", "top"

    def along(thick, depth):
        a = [abs(x) for x in to]
        size = [thick * g, thick * g, depth * g]
        if a[0] >= a[1] and a[0] >= a[2]:
            size[0] = a[0]
        else:
            size[1] = a[1]
        return size, [x * 0.5 for x in to]

    if b == "Hips":
        size, center, color = [0.32 * g, 0.16, 0.2 * g + belly * 0.5], [0, 0, belly * 0.1], "bottom"
    elif b == "Spine":
        size, center = [0.3 * g, rest[child][1], 0.19 * g + belly], [0, rest[child][1] * 0.5, belly * 0.35]
    elif b == "Chest":
        size, center = [0.36 * g, 0.26 * h, 0.21 * g + belly * 0.6], [0, 0.12 * h, belly * 0.2]
    elif b == "Neck":
        (size, center), shape, color = along(0.08, 0.08), "Cylinder", "skin"
    elif b == "Head":
        s = math.sqrt(h)
        size, center, color = [0.2 * s, 0.24 * s, 0.22 * s], [0, 0.11 * h, 0.01], "skin"
    elif b.endswith("Shoulder") or b.endswith("UpperArm"):
        size, center = along(0.1, 0.1)
    elif b.endswith("LowerArm"):
        size, center = along(0.085, 0.085)
        color = "skin" if d.get("shortSleeves") else "top"
    elif b.endswith("Hand"):
        sgn = -1 if b.startswith("Left") else 1
        size, center, color = [0.1, 0.05, 0.08], [0.05 * sgn * h, 0, 0], "hands"
    elif b.endswith("UpperLeg"):
        (size, center), color = along(0.14, 0.14), "bottom"
    elif b.endswith("LowerLeg"):
        (size, center), color = along(0.11, 0.11), "bottom"
    elif b.endswith("Foot"):
        size, center, color = [0.11, 0.08, 0.26], [0, -0.03, 0.06], "shoes"
    else:
        (size, center) = along(0.08, 0.08)
    return {"name": b + "Part", "bone": b, "shape": shape, "size": size, "center": center, "euler": [0, 0, 0],
            "color": color}


SHAPES = {"box": "Cube", "capsule": "Capsule", "sphere": "Sphere", "cylinder": "Cylinder"}


def piece_object(p, material):
    """A mesh piece as its object: primitives are 1 across (capsules and cylinders 2 long)."""
    size, euler = list(p["size"]), list(p.get("euler", [0, 0, 0]))
    shape = p["shape"]
    if shape in ("Capsule", "Cylinder"):
        if size[0] > size[1] and size[0] >= size[2]:
            scale = [size[1], size[0] * 0.5, size[2]]
            euler = [euler[0], euler[1], euler[2] + 90]
        else:
            scale = [size[0], size[1] * 0.5, size[2]]
    else:
        scale = size
    return obj(p["name"], p["center"], euler, scale,
               [{"component": "MeshRenderer", "mesh": shape, "materials": [material], "castShadows": True}])


def region_material(body_name, region, color):
    path = "Bodies/%s_%s" % (body_name, region)
    write_json("assets/Materials/%s.json" % path, {"name": "%s/%s" % (body_name, region),
                                                   "baseColor": [round(c, 3) for c in color]})
    return "Materials/" + path


def face_parts(d):
    """Eyes, brows and a mouth on the front of the head box, so a face reads at a glance.
    A body sets "faceless" when a hood or visor hides the head."""
    h = d.get("height", 1.0)
    s = math.sqrt(h)
    cy, front = 0.11 * h, 0.01 + 0.11 * s + 0.004

    def piece(name, size, x, y, color):
        return {"name": name, "bone": "Head", "shape": "Cube", "size": list(size), "center": [x, cy + y * s, front],
                "euler": [0, 0, 0], "color": color}
    return [piece("EyeL", (0.038, 0.032, 0.012), -0.046 * s, 0.025, "eyes"),
            piece("EyeR", (0.038, 0.032, 0.012), 0.046 * s, 0.025, "eyes"),
            piece("BrowL", (0.054, 0.014, 0.014), -0.046 * s, 0.058, "brows"),
            piece("BrowR", (0.054, 0.014, 0.014), 0.046 * s, 0.058, "brows"),
            piece("Mouth", (0.064, 0.016, 0.012), 0.0, -0.058, "mouth")]


def build(body_name, extras_under=None, skip_extras=False, overrides=None):
    """The bone tree of a body: returns (Hips object, parts by bone) so callers can add
    holders and helpers under bones before writing. `overrides` replaces colours."""
    d = body(body_name)
    colors = dict(d["colors"])
    colors.update(overrides or {})
    colors.setdefault("hands", colors["skin"])
    colors.setdefault("eyes", [0.07, 0.07, 0.09])
    colors.setdefault("brows", colors.get("hair", [c * 0.45 for c in colors["skin"]]))
    colors.setdefault("mouth", [0.42, 0.17, 0.15])
    rest = rest_positions(d)
    parts = [default_part(d, rest, b) for b in BONES]
    if not d.get("faceless"):
        parts.extend(face_parts(d))
    if not skip_extras:
        for i, e in enumerate(d.get("extras", [])):
            parts.append({"name": e.get("name", "%sExtra%d" % (e["bone"], i)), "bone": e["bone"],
                          "shape": SHAPES[e.get("shape", "box")], "size": e["size"],
                          "center": e.get("center", [0, 0, 0]), "euler": e.get("euler", [0, 0, 0]),
                          "color": e["color"]})
    mats = {}
    nodes = {}
    for b in BONES:
        nodes[b] = obj(b, rest[b], None, None, None, [])
        nodes[b]["children"] = []
    for p in parts:
        region = p["color"]
        if region not in mats:
            mats[region] = region_material(d["name"], region, colors.get(region, [0.8, 0.8, 0.8]))
        nodes[p["bone"]]["children"].append(piece_object(p, mats[region]))
    for b in BONES:
        if PARENT[b]:
            nodes[PARENT[b]]["children"].append(nodes[b])
    return nodes["Hips"], nodes, mats, d, rest


def bone_path(b, prefix=""):
    chain = []
    while b:
        chain.append(b)
        b = PARENT[b]
    return prefix + "/".join(reversed(chain))
