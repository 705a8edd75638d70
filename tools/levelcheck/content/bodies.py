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

from meshes import MeshBuilder, dot
from meshes import write as write_mesh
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


def limb_axis(to):
    """The lathe axis from a bone to its child, and the distance."""
    i = max(range(3), key=lambda k: abs(to[k]))
    return ("+" if to[i] > 0 else "-") + "xyz"[i], abs(to[i])


# Joint balls of the arms. A child's start ball is wider than its parent's end ball by more
# than the facets take off (a 10-sided ball reaches in to ~0.92 of its radius), so a wound
# ball between the two (characters.py) hides while the limb is on and shows once it is off.
SHOULDER_END = 0.046
UPPER_ARM_START = 0.055
ELBOW_END = 0.036
LOWER_ARM_START = 0.043
WOUND_SHOULDER = 0.048
WOUND_ELBOW = 0.038


def default_part(d, rest, b):
    """The bone's own piece as a mesh in the bone's space: tapered capsules for limbs (each
    joint is a ball both sides share, so bends show no gap), lathe shapes for the torso and
    head, mitten hands with a thumb and flat-soled shoes."""
    g, belly, h = d.get("girth", 1.0), d.get("belly", 0.0), d.get("height", 1.0)
    s = math.sqrt(h)
    child = next((c for c in BONES if PARENT[c] == b), None)
    to = rest[child] if child else [0, 0, 0]
    m = MeshBuilder()
    color = "top"
    sgn = -1 if b.startswith("Left") else 1
    if b == "Hips":
        color = "bottom"
        m.lathe([(-0.13 * h, 0), (-0.12 * h, 0.5), (-0.085 * h, 0.86), (-0.03 * h, 1.0), (0.05 * h, 0.97),
                 (0.12 * h, 0.9), (0.13 * h, 0)], (0.165 * g, 0.11 * g + belly * 0.5), 14,
                origin=(0, 0, belly * 0.1), squareness=2.3)
    elif b == "Spine":
        top = rest[child][1]
        m.lathe([(-0.03 * h, 0), (-0.02 * h, 0.88), (0.35 * top, 0.9), (top, 0.97), (top + 0.04 * h, 0)],
                (0.155 * g, 0.1 * g + belly), 14, origin=(0, 0, belly * 0.35), squareness=2.3)
    elif b == "Chest":
        m.lathe([(-0.03 * h, 0), (-0.01 * h, 0.84), (0.08 * h, 0.93), (0.16 * h, 1.0), (0.21 * h, 0.96),
                 (0.245 * h, 0.72), (0.262 * h, 0.38), (0.27 * h, 0)],
                (0.18 * g, 0.112 * g + belly * 0.6), 14, origin=(0, 0, belly * 0.2), squareness=2.4)
    elif b == "Neck":
        color = "skin"
        # Thick bodies get thick necks, but not so thick that the neck shows under the jaw.
        n = math.sqrt(g)
        m.capsule(abs(to[1]) + 0.02 * h, 0.048 * n, 0.045 * n, "+y", (0, -0.02 * h, 0), segments=10, caps=1)
    elif b == "Head":
        color = "skin"
        cy = 0.11 * h
        m.lathe([(y * 0.122 * s, r) for y, r in HEAD_PROFILE], (0.095 * s, 0.105 * s), 16, origin=(0, cy, 0.01))
        # Nose and ears, in the skin's colour.
        m.ellipsoid((0.03 * s, 0.048 * s, 0.042 * s), (0, cy - 0.012 * s, 0.108 * s), (-12, 0, 0), 8, 5)
        for side in (-1, 1):
            m.ellipsoid((0.022 * s, 0.05 * s, 0.036 * s), (side * 0.092 * s, cy + 0.0, 0.0), (0, 0, 0), 8, 5)
    elif b.endswith("Shoulder"):
        axis, length = limb_axis(to)
        m.capsule(length, 0.056 * g, SHOULDER_END * g, axis, segments=10, caps=2)
    elif b.endswith("UpperArm"):
        axis, length = limb_axis(to)
        m.capsule(length, UPPER_ARM_START * g, ELBOW_END * g, axis, bulge=((0.35, 0.056 * g),), segments=10, caps=2)
    elif b.endswith("LowerArm"):
        axis, length = limb_axis(to)
        m.capsule(length, LOWER_ARM_START * g, 0.031 * g, axis, bulge=((0.22, 0.046 * g),), segments=10, caps=2)
        color = "skin" if d.get("shortSleeves") else "top"
    elif b.endswith("Hand"):
        color = "hands"
        m.ellipsoid((0.1 * h, 0.034, 0.078), (0.05 * sgn * h, -0.004, 0.004), (0, 0, 0), 10, 6, squareness=3.0,
                    axis="+x")
        m.capsule(0.032, 0.014, 0.012, "+z", (0.028 * sgn * h, -0.008, 0.03), segments=8, caps=1,
                  euler=(0, 35 * sgn, 0))
    elif b.endswith("UpperLeg"):
        color = "bottom"
        axis, length = limb_axis(to)
        m.capsule(length, 0.078 * g, 0.056 * g, axis, bulge=((0.3, 0.08 * g),), segments=12, caps=2)
    elif b.endswith("LowerLeg"):
        color = "bottom"
        axis, length = limb_axis(to)
        m.capsule(length, 0.056 * g, 0.043 * g, axis, bulge=((0.28, 0.061 * g),), segments=12, caps=2)
    elif b.endswith("Foot"):
        color = "shoes"
        m.ellipsoid((0.105, 0.1, 0.28), (0, -0.03 * h, 0.055), (0, 0, 0), 12, 8, squareness=2.6, axis="+z",
                    clip=([0, 1, 0], -0.07 * h))
    else:
        axis, length = limb_axis(to)
        m.capsule(max(length, 0.01), 0.04, 0.04, axis)
    return {"name": b + "Part", "bone": b, "mesh": m, "color": color}


# The head's side view, chin to crown: (height, radius) with the height in half-heads.
HEAD_PROFILE = [(-1.0, 0.0), (-0.94, 0.45), (-0.8, 0.68), (-0.55, 0.84), (-0.25, 0.95), (0.1, 1.0), (0.45, 0.97),
                (0.75, 0.8), (0.93, 0.48), (1.0, 0.0)]


def head_front(d, x, y):
    """Where the face surface is: the head's front (z) at a point of its front view, in the
    head bone's space (y measured from the head's centre)."""
    h = d.get("height", 1.0)
    s = math.sqrt(h)
    t = y / (0.122 * s)
    r = 0.0
    for (y0, r0), (y1, r1) in zip(HEAD_PROFILE, HEAD_PROFILE[1:]):
        if y0 <= t <= y1:
            r = r0 + (r1 - r0) * (t - y0) / (y1 - y0)
    rx, rz = 0.095 * s * r, 0.105 * s * r
    if rx <= 1e-6 or abs(x) >= rx:
        return 0.01
    return 0.01 + rz * math.sqrt(1 - (x / rx) ** 2)


def shape_mesh(p):
    """A costume or extra piece as a mesh: boxes become rounded boxes, capsules and cylinders
    lie along their longest side; "form" picks a fitted shape ("cap" hugs the head above a
    tilted rim, "shell" is a garment round the torso, "torn" frays its hem)."""
    m = MeshBuilder()
    size, center, euler = list(p["size"]), list(p.get("center", [0, 0, 0])), list(p.get("euler", [0, 0, 0]))
    form, shape = p.get("form"), p["shape"]
    if form == "cap":
        # Clipped under a plane that rises to the front: low at the nape, above the brow.
        rise = p.get("rise", 0.45)
        n = [0.0, 1.0, -rise]
        ln = math.sqrt(1 + rise * rise)
        n = [c / ln for c in n]
        rim = center[1] - size[1] * p.get("rim", 0.18)
        m.ellipsoid(size, center, euler, 16, 9, squareness=p.get("squareness", 2.0),
                    clip=(n, dot(n, [0, rim, center[2]])))
    elif form in ("shell", "torn"):
        w, hh, dd = size[0] / 2, size[1], size[2] / 2
        y0 = center[1] - hh / 2
        prof = [(0, 0.0), (0.0, 0.94), (0.15 * hh, 0.97), (0.5 * hh, 1.0), (0.78 * hh, 0.98), (0.9 * hh, 0.8),
                (0.97 * hh, 0.45), (hh, 0.0)]
        shift = None
        if form == "torn":
            # Ragged hem and a rip or two: fixed teeth, so the output is stable.
            def shift(hgt, a):
                if hgt > 0.01:
                    return 0.0
                return 0.035 * hh * (1 + math.sin(a * 7) * 0.6 + math.sin(a * 13 + 1) * 0.5)
        m.lathe(prof, (w, dd), 16, "+y", (center[0], y0, center[2]), euler, shift=shift, squareness=2.4)
    elif shape == "Sphere":
        m.ellipsoid(size, center, euler, p.get("segments", 14), p.get("rings", 8))
    elif shape in ("Capsule", "Cylinder", "Cone"):
        i = max(range(3), key=lambda k: size[k]) if shape != "Cone" else 1
        if shape == "Cylinder" and not (size[1] > size[0] and size[1] >= size[2]) and size[0] == size[2]:
            i = 1
        axis = "+" + "xyz"[i]
        across = [size[k] for k in range(3) if k != i]
        L = size[i]
        r = min(across) / 2
        ratio = (across[0] / 2 / r, across[1] / 2 / r)
        start = list(center)
        start[i] -= L / 2
        if shape == "Capsule":
            m.capsule(max(L - 2 * r, 0.001), r, r, axis, start, segments=12, caps=2, euler=(0, 0, 0))
            if any(abs(a) > 1e-6 for a in euler):
                m = _rotated(m, center, euler)
        else:
            bevel = min(0.12 * r, 0.2 * L)
            prof = [(0, 0.0), (0, 1 - bevel / r), (bevel * 0.3, 1.0), (L - bevel * 0.3, 1.0), (L, 1 - bevel / r),
                    (L, 0.0)] if shape == "Cylinder" else [(0, 0.0), (0, 1.0), (L, 0.0)]
            m.lathe(prof, (r * ratio[0], r * ratio[1]), 14, axis, (0, 0, 0))
            m = _rotated(m, [0, 0, 0], euler, offset=start, pivot=center)
    else:
        m.ellipsoid(size, center, euler, p.get("segments", 12), p.get("rings", 7), squareness=p.get("squareness", 5.0))
    return m


def _rotated(m, center, euler, offset=(0, 0, 0), pivot=None):
    """Turns a built mesh by `euler` about `pivot` (default `center`), after moving it by `offset`."""
    from meshes import rotation, apply
    rot = rotation(euler)
    piv = pivot if pivot is not None else center

    def turn(q):
        q = [q[k] + offset[k] - piv[k] for k in range(3)]
        q = apply(rot, q)
        return [q[k] + piv[k] for k in range(3)]
    m.transform(turn)
    return m


SHAPES = {"box": "Cube", "capsule": "Capsule", "sphere": "Sphere", "cylinder": "Cylinder"}


def piece_object(p, material, mesh_dir):
    """A piece as its object at the bone, drawing its generated mesh (written under
    Meshes/<mesh_dir>/<name>)."""
    mesh = p.get("mesh") or shape_mesh(p)
    path = write_mesh("%s/%s" % (mesh_dir, p.get("meshName", p["name"])), mesh)
    return obj(p["name"], None, p.get("turn"), None,
               [{"component": "MeshRenderer", "mesh": path, "materials": [material], "castShadows": True}])


def shared_sides(part):
    """Left and right limbs draw one mesh (one batch for both): legs and feet are the same
    shape on either side; a left arm, shoulder or hand is the right one turned half round
    the bone's forward axis."""
    b = part["bone"]
    side = "Left" if b.startswith("Left") else "Right" if b.startswith("Right") else None
    if not side:
        return part
    out = dict(part, meshName=part["name"][len(side):])
    if side == "Left" and not (b.endswith("Leg") or b.endswith("Foot")):
        out["turn"] = (0, 0, 180)
    return out


def limb_part(d, rest, b):
    if b.startswith("Left") and not (b.endswith("Leg") or b.endswith("Foot")):
        right = default_part(d, rest, "Right" + b[4:])
        return shared_sides(dict(right, name=b + "Part", bone=b))
    return shared_sides(default_part(d, rest, b))


def region_material(body_name, region, color):
    path = "Bodies/%s_%s" % (body_name, region)
    write_json("assets/Materials/%s.json" % path, {"name": "%s/%s" % (body_name, region),
                                                   "baseColor": [round(c, 3) for c in color]})
    return "Materials/" + path


def face_parts(d):
    """Eyes, brows and a mouth set on the curve of the face, so a face reads at a glance.
    A body sets "faceless" when a hood or visor hides the head."""
    h = d.get("height", 1.0)
    s = math.sqrt(h)
    cy = 0.11 * h
    eyes, brows, mouth = MeshBuilder(), MeshBuilder(), MeshBuilder()
    for side in (-1, 1):
        x = side * 0.037 * s
        eyes.ellipsoid((0.03 * s, 0.024 * s, 0.014 * s), (x, cy + 0.022 * s, head_front(d, x, 0.022 * s) - 0.004),
                       (0, 0, 0), 8, 5)
        bx = side * 0.04 * s
        brows.capsule(0.036 * s, 0.0085 * s, 0.007 * s, "+x" if side > 0 else "-x",
                      (side * 0.022 * s, cy + 0.05 * s, head_front(d, bx, 0.05 * s) - 0.002), segments=6, caps=1,
                      euler=(0, 0, -8 * side))
    mouth.capsule(0.034 * s, 0.0065 * s, 0.0065 * s, "+x", (-0.017 * s, cy - 0.058 * s, head_front(d, 0, -0.058 * s) - 0.006),
                  segments=6, caps=1, radii=(1.0, 0.7))
    return [{"name": "Eyes", "bone": "Head", "mesh": eyes, "color": "eyes"},
            {"name": "Brows", "bone": "Head", "mesh": brows, "color": "brows"},
            {"name": "Mouth", "bone": "Head", "mesh": mouth, "color": "mouth"}]


def build(body_name, extras_under=None, skip_extras=False, overrides=None, height=None):
    """The bone tree of a body: returns (Hips object, parts by bone) so callers can add
    holders and helpers under bones before writing. `overrides` replaces colours; `height`
    replaces the body's own, for pieces worn on another body's skeleton."""
    d = body(body_name)
    if height is not None:
        d = dict(d, height=height)
    colors = dict(d["colors"])
    colors.update(overrides or {})
    colors.setdefault("hands", colors["skin"])
    colors.setdefault("eyes", [0.07, 0.07, 0.09])
    colors.setdefault("brows", colors.get("hair", [c * 0.45 for c in colors["skin"]]))
    colors.setdefault("mouth", [0.42, 0.17, 0.15])
    rest = rest_positions(d)
    parts = [limb_part(d, rest, b) for b in BONES]
    if not d.get("faceless"):
        parts.extend(face_parts(d))
    if not skip_extras:
        for i, e in enumerate(d.get("extras", [])):
            part = dict(e, name=e.get("name", "%sExtra%d" % (e["bone"], i)), shape=SHAPES[e.get("shape", "box")])
            part.setdefault("center", [0, 0, 0])
            part.setdefault("euler", [0, 0, 0])
            parts.append(part)
    mats = {}
    nodes = {}
    for b in BONES:
        nodes[b] = obj(b, rest[b], None, None, None, [])
        nodes[b]["children"] = []
    for p in parts:
        region = p["color"]
        if region not in mats:
            mats[region] = region_material(d["name"], region, colors.get(region, [0.8, 0.8, 0.8]))
        nodes[p["bone"]]["children"].append(piece_object(p, mats[region], "Bodies/" + d["name"]))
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


def pieces_by_bone(nodes):
    """The piece objects (not child bones) hung on each bone of a built body."""
    return {b: [c for c in nodes[b]["children"] if c.get("components", [{}])[0].get("component") == "MeshRenderer"]
            for b in BONES}


def outfit(base_nodes, worn_nodes, tint=None, prefix=""):
    """An Outfit that dresses a body's pieces as another build of the same skeleton: each
    piece takes the mesh and material of its namesake there; pieces the other lacks (a face
    under a mask) are hidden. `tint` maps a region to a material that replaces the worn
    one. References are prefixed by the body's path in its template."""
    tint = tint or {}
    worn = pieces_by_bone(worn_nodes)
    out = []
    for b, pieces in pieces_by_bone(base_nodes).items():
        mine = {p["name"]: p for p in worn[b]}
        for p in pieces:
            path = bone_path(b, prefix) + "/" + p["name"]
            q = mine.get(p["name"])
            if q is None:
                out.append({"renderer": path, "shown": False})
                continue
            r = q["components"][0]
            material = tint.get(r["materials"][0].rsplit("_", 1)[-1], r["materials"][0])
            out.append({"renderer": path, "mesh": r["mesh"], "material": material, "shown": True})
    return {"component": "Outfit", "pieces": out}


def recolour(base_nodes, colours, material_of, prefix="", extra=()):
    """An Outfit that gives a body's pieces of some regions other materials: `colours` maps a
    region ("top", "bottom"...) to a colour name for `material_of`. `extra` adds (renderer
    path, region) pairs outside the body, such as a loose limb's copies."""
    out = []
    for b, pieces in pieces_by_bone(base_nodes).items():
        for p in pieces:
            region = p["components"][0]["materials"][0].rsplit("_", 1)[-1]
            if region in colours:
                out.append({"renderer": bone_path(b, prefix) + "/" + p["name"], "material": material_of(colours[region]),
                            "shown": True})
    for path, region in extra:
        if region in colours:
            out.append({"renderer": path, "material": material_of(colours[region]), "shown": True})
    return {"component": "Outfit", "pieces": out}
