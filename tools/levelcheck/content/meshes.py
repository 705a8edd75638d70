"""Generated triangle meshes for character pieces (data/assets/Meshes/...): tapered capsules
and lathe shapes along an axis, rounded boxes and ellipsoids, each written in the space of
the bone it hangs on, so the piece's object sits at the bone with no offset or scale.

Faces wind so that cross(b - a, c - a) points out of the shape (the engine's convention,
see tests/render/MeshTest.cpp); normals are the area-weighted average of the faces around
each vertex, so lathe shapes shade smoothly.

Each mesh file also carries a lower-detail version (half the segments, the flattest rings of
each profile dropped) that the renderer draws instead once the piece is small enough on
screen that the two outlines differ by under a pixel at 720 lines.
"""
import math
import os

import scenery


def rotation(euler):
    """The engine's Euler order: Z, then X, then Y."""
    x, y, z = (math.radians(a) for a in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return mul(ry, mul(rx, rz))


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, p):
    return [m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2], m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2],
            m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


# Frames that take the canonical lathe axis (+y) onto a bone direction, keeping the
# section's first radius on a sensible side (arms: up and down; legs: left and right).
AXES = {
    "+y": [[1, 0, 0], [0, 1, 0], [0, 0, 1]],
    "-y": [[1, 0, 0], [0, -1, 0], [0, 0, -1]],
    "+x": [[0, 1, 0], [-1, 0, 0], [0, 0, 1]],
    "-x": [[0, -1, 0], [1, 0, 0], [0, 0, 1]],
    "+z": [[1, 0, 0], [0, 0, -1], [0, 1, 0]],
    "-z": [[1, 0, 0], [0, 0, 1], [0, -1, 0]],
}


# The lower-detail version is drawn below the screen size (the piece's bounding sphere over
# the view's height) at which its outline strays this many pixels from the full one.
LOD_MAX_ERROR_PIXELS = 1.0
LOD_SCREEN_LINES = 720
LOD_DETAIL = 0.5


def fewer_segments(segments, squareness, detail):
    """Segments around a lower-detail ring: rounded boxes keep multiples of four so their
    corners and flat sides keep a point each; round sections go down to six."""
    if squareness > 2.5:
        return min(segments, max(8, int(round(segments * detail / 4.0)) * 4))
    return min(segments, max(6, int(round(segments * detail / 2.0)) * 2))


def fewer_rings(profile, detail, tolerance):
    """Drops the interior rings that stray least from the line between their neighbours
    (radius scaled by the section's largest radius, heights as they are) until `detail` of
    them are left or the next would stray more than `tolerance`; the ends, poles included,
    stay. Returns the profile and the largest stray of a dropped ring."""
    prof = list(profile)
    keep = max(2, int(math.ceil(len(prof) * detail)))
    worst = 0.0
    while len(prof) > keep:
        best, best_i = None, None
        for i in range(1, len(prof) - 1):
            (h0, r0), (h1, r1), (h2, r2) = prof[i - 1], prof[i], prof[i + 1]
            dh, dr = h2 - h0, r2 - r0
            ln = math.hypot(dh, dr)
            d = abs(dh * (r1 - r0) - dr * (h1 - h0)) / ln if ln > 1e-12 else math.hypot(h1 - h0, r1 - r0)
            if best is None or d < best:
                best, best_i = d, i
        if best_i is None or best > tolerance:
            break
        worst = max(worst, best)
        del prof[best_i]
    return prof, worst


class MeshBuilder:
    def __init__(self):
        self.positions = []
        self.triangles = []
        # What built it, so a lower-detail version can be built the same way.
        self.recipe = []

    def _tri(self, a, b, c, inside):
        p = self.positions
        n = cross(sub(p[b], p[a]), sub(p[c], p[a]))
        centre = [(p[a][i] + p[b][i] + p[c][i]) / 3.0 for i in range(3)]
        # Convex pieces: a face whose normal points at the piece's axis winds the wrong way.
        if dot(n, sub(centre, inside(centre))) < 0:
            b, c = c, b
        self.triangles.extend((a, b, c))

    def lathe(self, profile, radii=(1.0, 1.0), segments=12, axis="+y", origin=(0, 0, 0), euler=(0, 0, 0),
              shift=None, clip=None, squareness=2.0, inside_point=None):
        """Rings around an axis: `profile` lists (height, radius) from one end to the other;
        a radius of 0 closes that end in a point. The section is an ellipse (radii scale it)
        or, with `squareness` above 2, a rounded rectangle. `shift(h, angle)` may move a
        ring's points along the axis (a torn hem); `clip` is (normal, offset): points behind
        that plane are pressed onto it (a flat sole, the open underside of a cap)."""
        self.recipe.append(("lathe", dict(profile=list(profile), radii=radii, segments=segments, axis=axis,
                                          origin=origin, euler=euler, shift=shift, clip=clip,
                                          squareness=squareness, inside_point=inside_point)))
        frame = mul(rotation(euler), AXES[axis])
        start = len(self.positions)
        rings = []
        for h, r in profile:
            if r <= 1e-6:
                rings.append([self._add([0, h, 0], frame, origin, clip)])
                continue
            ring = []
            for s in range(segments):
                a = 2 * math.pi * s / segments
                c, sn = math.cos(a), math.sin(a)
                e = 2.0 / squareness
                cx = math.copysign(abs(c) ** e, c)
                sz = math.copysign(abs(sn) ** e, sn)
                y = h + (shift(h, a) if shift else 0.0)
                ring.append(self._add([r * radii[0] * cx, y, r * radii[1] * sz], frame, origin, clip))
            rings.append(ring)
        axis_dir = apply(frame, [0, 1, 0])
        o = [origin[i] + 0.0 for i in range(3)]

        def inside(p):
            if inside_point is not None:
                return list(inside_point)
            t = dot(sub(p, o), axis_dir)
            return [o[i] + axis_dir[i] * t for i in range(3)]
        for lo, hi in zip(rings, rings[1:]):
            if len(lo) == 1 and len(hi) == 1:
                continue
            if len(lo) == 1 or len(hi) == 1:
                pole, ring = (lo[0], hi) if len(lo) == 1 else (hi[0], lo)
                for s in range(len(ring)):
                    self._tri(pole, ring[s], ring[(s + 1) % len(ring)], inside)
                continue
            for s in range(segments):
                a, b = lo[s], lo[(s + 1) % segments]
                c, d = hi[(s + 1) % segments], hi[s]
                self._tri(a, b, c, inside)
                self._tri(a, c, d, inside)
        return start

    def transform(self, fn):
        """Moves every point built so far through `fn` (a turn of the whole piece)."""
        self.recipe.append(("transform", fn))
        self.positions = [fn(q) for q in self.positions]

    def bounding_radius(self):
        lo = [min(p[k] for p in self.positions) for k in range(3)]
        hi = [max(p[k] for p in self.positions) for k in range(3)]
        return 0.5 * math.sqrt(sum((hi[k] - lo[k]) ** 2 for k in range(3)))

    def lower_detail(self, detail=LOD_DETAIL):
        """The same piece with fewer segments and rings, and the screen size below which it
        may stand in for this one (None when it would save little)."""
        lod = MeshBuilder()
        radius = self.bounding_radius()
        error = 0.0
        for kind, args in self.recipe:
            if kind == "transform":
                lod.transform(args)
                continue
            a = dict(args)
            a["segments"] = fewer_segments(args["segments"], args["squareness"], detail)
            # The outline of an n-sided ring strays 1 - cos(pi / n) of its radius from the
            # circle; rounded boxes stray more between their corner points.
            section = max(abs(r) for _, r in args["profile"]) * max(args["radii"])
            stray = 1.0 - math.cos(math.pi / a["segments"])
            if args["squareness"] > 2.5:
                stray *= 1.5
            a["profile"], dropped = fewer_rings(
                [(h, r * max(args["radii"])) for h, r in args["profile"]], detail, stray * section)
            a["profile"] = [(h, r / max(args["radii"])) for h, r in a["profile"]]
            error = max(error, stray * section + dropped)
            lod.lathe(**a)
        if len(lod.triangles) > 0.75 * len(self.triangles) or radius <= 0:
            return None, None
        # The sphere spans `size` of the view's height, so an error of e metres covers
        # e / (2 * radius) * size * lines pixels.
        size = LOD_MAX_ERROR_PIXELS * 2.0 * radius / (max(error, 1e-9) * LOD_SCREEN_LINES)
        return lod, min(size, 0.25)

    def _add(self, p, frame, origin, clip):
        q = apply(frame, p)
        q = [q[i] + origin[i] for i in range(3)]
        if clip:
            n, off = clip
            d = dot(q, n) - off
            if d < 0:
                q = [q[i] - n[i] * d for i in range(3)]
        self.positions.append(q)
        return len(self.positions) - 1

    def capsule(self, length, r0, r1, axis="+y", origin=(0, 0, 0), bulge=(), segments=10, caps=3, radii=(1.0, 1.0),
                euler=(0, 0, 0), clip=None, squareness=2.0):
        """A tapered capsule from `origin` along `axis`: a ball of radius r0 at the start and
        r1 at the end, so two capsules meeting at a joint overlap in the same ball and the
        joint bends without a gap. `bulge` adds (fraction along, radius) rings between."""
        prof = [(-r0, 0.0)]
        for i in range(1, caps + 1):
            a = math.pi / 2 * i / (caps + 1)
            prof.append((-r0 * math.cos(a), r0 * math.sin(a)))
        prof.append((0.0, r0))
        for t, r in bulge:
            prof.append((t * length, r))
        prof.append((length, r1))
        for i in range(caps, 0, -1):
            a = math.pi / 2 * i / (caps + 1)
            prof.append((length + r1 * math.cos(a), r1 * math.sin(a)))
        prof.append((length + r1, 0.0))
        return self.lathe(prof, radii, segments, axis, origin, euler, clip=clip, squareness=squareness)

    def ellipsoid(self, size, center=(0, 0, 0), euler=(0, 0, 0), segments=12, rings=7, squareness=2.0, clip=None,
                  axis="+y"):
        """An ellipsoid `size` across (a rounded box when squareness is above 2)."""
        sx, sy, sz = size
        if axis in ("+x", "-x"):
            sx, sy = sy, sx
        elif axis in ("+z", "-z"):
            sy, sz = sz, sy
        e = 2.0 / squareness
        prof = []
        for i in range(rings + 1):
            a = math.pi * i / rings - math.pi / 2
            s, c = math.sin(a), math.cos(a)
            h = math.copysign(abs(s) ** e, s) * sy / 2
            r = abs(c) ** e if 0 < i < rings else 0.0
            prof.append((h, r))
        return self.lathe(prof, (sx / 2, sz / 2), segments, axis, center, euler, clip=clip, squareness=squareness,
                          inside_point=center)

    def normals(self):
        acc = [[0.0, 0.0, 0.0] for _ in self.positions]
        p = self.positions
        t = self.triangles
        for i in range(0, len(t), 3):
            a, b, c = t[i], t[i + 1], t[i + 2]
            n = cross(sub(p[b], p[a]), sub(p[c], p[a]))
            for v in (a, b, c):
                acc[v] = [acc[v][k] + n[k] for k in range(3)]
        out = []
        for n in acc:
            ln = math.sqrt(dot(n, n))
            out.append([n[k] / ln for k in range(3)] if ln > 1e-12 else [0.0, 1.0, 0.0])
        return out


WRITTEN_MESHES = {}
TRIANGLES = {}
LOD_TRIANGLES = {}


def _num(x):
    s = "%.4f" % x
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def write(rel, mesh):
    """Writes data/assets/Meshes/<rel>.json (one vertex a line, so a diff shows what moved)
    and returns the path a MeshRenderer names it by. The same path twice must be the same mesh."""
    path = "Meshes/" + rel

    def geometry(m, indent):
        normals = m.normals()
        pad = " " * indent
        out = [pad + '"positions": [']
        out.append(",\n".join(pad + "  " + ", ".join(_num(c) for c in p) for p in m.positions))
        out += [pad + "],", pad + '"normals": [']
        out.append(",\n".join(pad + "  " + ", ".join(_num(c) for c in n) for n in normals))
        out += [pad + "],", pad + '"triangles": [']
        tris = m.triangles
        out.append(",\n".join(pad + "  " + ", ".join(str(i) for i in tris[k:k + 3]) for k in range(0, len(tris), 3)))
        out.append(pad + "]")
        return out
    lines = ["{", '  "name": "%s",' % rel.split("/")[-1]]
    lines += geometry(mesh, 2)
    lod, below = mesh.lower_detail() if mesh.recipe else (None, None)
    if lod is not None:
        lines[-1] += ","
        lines += ['  "lods": [', "    {", '      "belowScreenSize": %s,' % _num(below)]
        lines += geometry(lod, 6)
        lines += ["    }", "  ]"]
    lines += ["}"]
    t = mesh.triangles
    text = "// Generated by tools/levelcheck/content/meshes.py; edit the body files or the generator.\n" + \
        "\n".join(lines) + "\n"
    if path in WRITTEN_MESHES:
        if WRITTEN_MESHES[path] != text:
            raise ValueError("two different meshes written as " + path)
        return path
    WRITTEN_MESHES[path] = text
    TRIANGLES[path] = len(t) // 3
    LOD_TRIANGLES[path] = len(lod.triangles) // 3 if lod is not None else len(t) // 3
    rel_file = "assets/%s.json" % path
    full = os.path.join(scenery.OUT, rel_file)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)
    scenery.WRITTEN.append(rel_file)
    return path
