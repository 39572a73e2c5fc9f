#!/usr/bin/env python3
"""Builds the dinosaurs' bodies: for every roster animal a smooth skinned mesh
(content/Resources/Dinos/<Name>.mesh) and three skins (content/Resources/Dinos/<Name>_A.png,
_B.png, _C.png: a patterned coat over a lighter belly, with horn and eye patches).

Each body is swept along a spine: one tube from the tail tip through the trunk and neck to the
snout, with tubes for the legs and flat plates for wings, fins, sails, frills and armour. Every
vertex is weighted to the animal's bones, which are the parts the shipped animations move:
Body, Head, Tail, LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight, WingLeft, WingRight
(in that order, the order of the skinned renderer's `bones`). The head and tail blend smoothly
into the trunk; horns, spikes, eyes and claws follow one bone rigidly.

Model space: +Z forward (the snout), +Y up, +X to the animal's right; the feet stand on y = 0.
Beside each mesh it writes the model template (<Name>.json: the skinned renderer, the animator
and the bones placed) and its material (<Name>.mat, skin A).

Each template also carries the animal's Dino component (profile, race stats, skins, decors) from
the DINOS table, which follows the rule that `strandsaur --roster` prints (src/summon/roster_table.cpp).

Standard library only; the output is the same on every run:
  python3 tools/make_roster.py [--json-only] [NAME...]
"""

import json
import math
import os
import sys

from content_out import output_folder
from png_writer import write_png


BONES = ["Body", "Head", "Tail", "LegFrontLeft", "LegFrontRight", "LegBackLeft", "LegBackRight",
         "WingLeft", "WingRight"]
BODY, HEAD, TAIL, LFL, LFR, LBL, LBR, WL, WR = range(len(BONES))

# Texture layout (u across, v up): the coat fills v 0 .. 0.75; the band above it holds the
# patches that accessories sample.
TEX = 128
PATCH_HORN = (0.125, 0.875)
PATCH_EYE = (0.375, 0.875)
PATCH_CLAW = (0.625, 0.875)
PATCH_MEMBRANE = (0.875, 0.875)
COAT_V = 0.75


# ---------------------------------------------------------------------------------------------
# Small vector helpers


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-9 else (0.0, 1.0, 0.0)


def lerp(a, b, t):
    return a + (b - a) * t


def smooth(e0, e1, x):
    if e1 == e0:
        return 1.0 if x >= e1 else 0.0
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def catmull(points, samples):
    """A smooth curve through `points` (tuples of equal length), `samples` per span."""
    out = []
    n = len(points)
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        for k in range(samples):
            t = k / samples
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                                    (-a + 3 * b - 3 * c + d) * t3)
                             for a, b, c, d in zip(p0, p1, p2, p3)))
    out.append(points[-1])
    return out


# ---------------------------------------------------------------------------------------------
# The mesh being built


class Body:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.bones, self.weights, self.tris = [], [], [], [], [], []

    def vertex(self, p, n, uv, weights):
        """weights: {bone: weight}; the four largest are kept."""
        top = sorted(((w, b) for b, w in weights.items() if w > 1e-4), reverse=True)[:4]
        total = sum(w for w, _ in top) or 1.0
        idx = [b for _, b in top] + [0] * (4 - len(top))
        wts = [w / total for w, _ in top] + [0.0] * (4 - len(top))
        self.pos.append(p)
        self.nrm.append(norm(n))
        self.uv.append(uv)
        self.bones.append(idx)
        self.weights.append(wts)
        return len(self.pos) - 1

    def triangle(self, a, b, c):
        """Winds the triangle so that cross(b - a, c - a) agrees with the vertex normals."""
        pa, pb, pc = self.pos[a], self.pos[b], self.pos[c]
        face = cross(sub(pb, pa), sub(pc, pa))
        if dot(face, face) < 1e-14:
            return
        ref = add(add(self.nrm[a], self.nrm[b]), self.nrm[c])
        if dot(face, ref) < 0:
            b, c = c, b
        self.tris.extend((a, b, c))

    def tube(self, rings, around, weigh, v0=0.0, v1=COAT_V, cap_start=True, cap_end=True, seam=0.0, u_range=(0.0, 1.0)):
        """rings: [(centre, rx, ry)] along a path; rx across the path's side axis, ry across its
        up axis. weigh(i, centre) gives the bone weights of ring i. u runs around from the right
        side over the back (u 0.25), v along the path; `u_range` narrows the coat it samples (a
        leg takes the flank's coat all round, not the belly's)."""
        frames = []
        for i, (c, rx, ry) in enumerate(rings):
            ahead = rings[min(i + 1, len(rings) - 1)][0]
            behind = rings[max(i - 1, 0)][0]
            t = norm(sub(ahead, behind))
            ref = (1.0, 0.0, 0.0) if abs(t[0]) < 0.9 else (0.0, 1.0, 0.0)
            side = norm(sub(ref, mul(t, dot(ref, t))))
            up = norm(cross(t, side))
            if up[1] < 0 and abs(t[1]) < 0.9:
                up = mul(up, -1)
            frames.append((t, side, up))
        first = len(self.pos)
        for i, (c, rx, ry) in enumerate(rings):
            t, side, up = frames[i]
            w = weigh(i, c)
            v = lerp(v0, v1, i / max(len(rings) - 1, 1))
            for k in range(around + 1):
                a = 2 * math.pi * k / around + seam
                ca, sa = math.cos(a), math.sin(a)
                p = add(c, add(mul(side, rx * ca), mul(up, ry * sa)))
                n = add(mul(side, ca / max(rx, 1e-4)), mul(up, sa / max(ry, 1e-4)))
                self.vertex(p, n, (lerp(u_range[0], u_range[1], k / around), v), w)
        stride = around + 1
        for i in range(len(rings) - 1):
            for k in range(around):
                a = first + i * stride + k
                b, c, d = a + 1, a + stride, a + stride + 1
                self.triangle(a, c, b)
                self.triangle(b, c, d)
        for end, ring in ((cap_start, 0), (cap_end, len(rings) - 1)):
            if not end:
                continue
            c, rx, ry = rings[ring]
            t = frames[ring][0]
            out = mul(t, -1 if ring == 0 else 1)
            tip = add(c, mul(out, 0.35 * min(rx, ry)))
            pole = self.vertex(tip, out, (0.5, v0 if ring == 0 else v1), weigh(ring, c))
            base = first + ring * stride
            for k in range(around):
                self.triangle(pole, base + k, base + k + 1)

    def blob(self, centre, radii, bone, patch, around=8, rings=5):
        """An ellipsoid (eyes, knobs, a tail club) that follows one bone."""
        first = len(self.pos)
        for j in range(rings + 1):
            th = math.pi * j / rings
            for k in range(around + 1):
                ph = 2 * math.pi * k / around
                d = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
                p = add(centre, (d[0] * radii[0], d[1] * radii[1], d[2] * radii[2]))
                n = (d[0] / radii[0], d[1] / radii[1], d[2] / radii[2])
                self.vertex(p, n, patch, {bone: 1.0})
        stride = around + 1
        for j in range(rings):
            for k in range(around):
                a = first + j * stride + k
                self.triangle(a, a + stride, a + 1)
                self.triangle(a + 1, a + stride, a + stride + 1)

    def cone(self, base, tip, radius, bone, patch, around=8):
        """A horn, spike or claw from `base` to `tip`."""
        axis = norm(sub(tip, base))
        ref = (1.0, 0.0, 0.0) if abs(axis[0]) < 0.9 else (0.0, 1.0, 0.0)
        side = norm(cross(axis, ref))
        up = cross(side, axis)
        first = len(self.pos)
        for k in range(around + 1):
            a = 2 * math.pi * k / around
            r = add(mul(side, math.cos(a)), mul(up, math.sin(a)))
            self.vertex(add(base, mul(r, radius)), add(r, mul(axis, 0.4)), patch, {bone: 1.0})
        apex = self.vertex(tip, axis, patch, {bone: 1.0})
        centre = self.vertex(base, mul(axis, -1), patch, {bone: 1.0})
        for k in range(around):
            self.triangle(first + k, first + k + 1, apex)
            self.triangle(first + k + 1, first + k, centre)

    def plate(self, outline, thickness, weigh, patch=None):
        """A flat shape of some thickness (wing, fin, sail, frill, armour plate). outline: points
        of a convex-ish polygon, in order; its faces point along the polygon's normal and back.
        weigh(point) gives each vertex's bone weights."""
        n = norm(cross(sub(outline[1], outline[0]), sub(outline[2], outline[0])))
        centre = mul(tuple(map(sum, zip(*outline))), 1.0 / len(outline))
        for side in (1, -1):
            off = mul(n, side * thickness * 0.5)
            c = self.vertex(add(centre, off), mul(n, side), patch or (0.5, 0.4), weigh(centre))
            ring = [self.vertex(add(p, off), add(mul(n, side), mul(norm(sub(p, centre)), 0.3)),
                                patch or (0.5, 0.4), weigh(p)) for p in outline]
            for i in range(len(ring)):
                self.triangle(c, ring[i], ring[(i + 1) % len(ring)])
        # The rim, so the plate has no open edge seen side on.
        m = len(outline)
        top = len(self.pos) - 2 * (m + 1) + 1
        bottom = top + m + 1
        for i in range(m):
            j = (i + 1) % m
            out = norm(sub(outline[i], centre))
            a, b = top + i, top + j
            c, d = bottom + i, bottom + j
            for q in (a, b, c, d):
                self.nrm[q] = norm(add(self.nrm[q], mul(out, 1.5)))
            self.triangle(a, c, b)
            self.triangle(b, c, d)

    def write(self, path):
        def r(x):
            return round(x, 4)
        doc = {
            "positions": [[r(c) for c in p] for p in self.pos],
            "normals": [[r(c) for c in p] for p in self.nrm],
            "uvs": [[r(c) for c in p] for p in self.uv],
            "indices": self.tris,
            "boneIndices": self.bones,
            "boneWeights": [[r(c) for c in w] for w in self.weights],
        }
        with open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")


# ---------------------------------------------------------------------------------------------
# Body plans: each builds a Body from a few proportions, and says where its bones stand.


def spine_weights(s, neck, tail, blend=0.12):
    """Weights of a trunk ring at s (0 tail tip .. 1 snout), with the neck's base at `neck` and
    the tail's base at `tail`."""
    head = smooth(neck - blend, neck + blend, s)
    tl = 1.0 - smooth(tail - blend, tail + blend, s)
    return {HEAD: head, TAIL: tl, BODY: max(1.0 - head - tl, 0.0)}


def trunk(body, keys, neck, tail, around=14, samples=4):
    """keys: [(z, y, rx, ry)] from the tail tip to the snout."""
    pts = catmull(keys, samples)
    rings = [((0.0, y, z), max(rx, 0.01), max(ry, 0.01)) for z, y, rx, ry in pts]
    total = len(rings) - 1
    body.tube(rings, around, lambda i, c: spine_weights(i / total, neck, tail))
    return pts


def point_on(pts, s):
    """The spine point (z, y, rx, ry) at fraction s of the way from tail tip to snout."""
    f = s * (len(pts) - 1)
    i = min(int(f), len(pts) - 2)
    t = f - i
    return tuple(lerp(a, b, t) for a, b in zip(pts[i], pts[i + 1]))


def leg(body, hip, foot, r_top, r_foot, bone, knee=0.0, claws=True):
    """A leg from the hip down to the foot, bending forward (knee > 0) or back at the knee."""
    mid = add(mul(add(hip, foot), 0.5), (0.0, 0.0, knee))
    keys = [hip + (r_top, r_top), mid + (lerp(r_top, r_foot, 0.55),) * 2, foot + (r_foot, r_foot)]
    pts = catmull([tuple(k) for k in keys], 3)
    rings = [((p[0], p[1], p[2]), p[3], p[4]) for p in pts]
    n = len(rings) - 1
    body.tube(rings, 10, lambda i, c: {bone: smooth(0.0, 0.35, i / n), BODY: 1 - smooth(0.0, 0.35, i / n)},
              v0=0.1, v1=0.35, cap_start=False, u_range=(0.05, 0.45))
    if claws:
        for dx in (-0.6, 0.0, 0.6):
            base = add(foot, (dx * r_foot, -0.6 * r_foot + r_foot * 0.5, r_foot * 0.7))
            body.cone(base, add(base, (0.0, -0.25 * r_foot, r_foot * 0.9)), r_foot * 0.28, bone, PATCH_CLAW, 6)


def eyes(body, at, spread, size):
    for side in (-1, 1):
        body.blob(add(at, (side * spread, 0.0, 0.0)), (size, size, size), HEAD, PATCH_EYE, 8, 5)


def quadruped(body, p):
    """Four legs under a horizontal trunk."""
    L, H = p["length"], p["height"]
    pts = trunk(body, p["spine"], p["neck"], p["tail"])
    for bone, s_at, side, front in ((LFL, p["shoulder"], -1, True), (LFR, p["shoulder"], 1, True),
                                    (LBL, p["hip"], -1, False), (LBR, p["hip"], 1, False)):
        z, y, rx, ry = point_on(pts, s_at)
        x = side * rx * 0.62
        r = p["legFront"] if front else p["legBack"]
        leg(body, (x, y - ry * 0.2, z), (x * 1.05, r * 0.9, z + (0.04 if front else -0.02) * L), r, r * 0.8,
            bone, knee=(0.05 if front else -0.07) * H)
    return pts


def biped(body, p):
    """Two strong back legs, two small arms."""
    pts = trunk(body, p["spine"], p["neck"], p["tail"])
    z, y, rx, ry = point_on(pts, p["hip"])
    for bone, side in ((LBL, -1), (LBR, 1)):
        x = side * rx * 0.7
        r = p["legBack"]
        leg(body, (x, y, z), (x * 1.1, r * 0.9, z + 0.05), r, r * 0.55, bone, knee=-0.22 * p["height"])
    z, y, rx, ry = point_on(pts, p["shoulder"])
    for bone, side in ((LFL, -1), (LFR, 1)):
        x = side * rx * 0.85
        r = p["legFront"]
        hand = (x * 1.2, y - ry * 0.9 - p["armLength"], z + p["armLength"] * 0.6)
        leg(body, (x, y - ry * 0.3, z), hand, r, r * 0.6, bone, knee=-0.05, claws=True)
    return pts


def bone_places(pts, p, legs):
    """Where each bone's pivot stands: the trunk's middle, the neck's base, the tail's base, the
    hips and shoulders, the wing roots."""
    def at(s):
        z, y, rx, ry = point_on(pts, s)
        return (z, y, rx, ry)
    places = {}
    z, y, _, _ = at((p["neck"] + p["tail"]) / 2)
    places["Body"] = (0.0, y, z)
    z, y, _, _ = at(p["neck"])
    places["Head"] = (0.0, y, z)
    z, y, _, _ = at(p["tail"])
    places["Tail"] = (0.0, y, z)
    for name, s_key, side in (("LegFrontLeft", "shoulder", -1), ("LegFrontRight", "shoulder", 1),
                              ("LegBackLeft", "hip", -1), ("LegBackRight", "hip", 1),
                              ("WingLeft", "shoulder", -1), ("WingRight", "shoulder", 1)):
        z, y, rx, ry = at(p[s_key])
        places[name] = (side * rx * (0.9 if name.startswith("Wing") else 0.65), y, z)
    return places


def head_end(pts):
    z, y, rx, ry = pts[-1]
    z2, y2, _, _ = pts[-3]
    return (0.0, y, z), norm((0.0, y - y2, z - z2)), rx, ry


def build(plan, p):
    body = Body()
    if plan in ("biped",):
        pts = biped(body, p)
    else:
        pts = quadruped(body, p) if plan == "quadruped" else trunk(body, p["spine"], p["neck"], p["tail"])
    snout, fwd, hrx, hry = head_end(pts)
    # Eyes a little back from the snout, on the upper sides of the head.
    z, y, rx, ry = point_on(pts, 1.0 - p.get("eyeBack", 0.05))
    eyes(body, (0.0, y + ry * 0.35, z), rx * 0.72, max(0.035, rx * 0.22) * p.get("eyeScale", 1.0))
    for extra in p.get("extras", []):
        extra(body, pts, p)
    return body, pts


# Accessories, each a function of (body, spine points, proportions).


def horns(count, length):
    def make(body, pts, p):
        z, y, rx, ry = point_on(pts, 0.97)
        body.cone((0.0, y + ry * 0.6, z), (0.0, y + ry * 0.6 + length * 0.6, z + length * 0.5), rx * 0.22, HEAD,
                  PATCH_HORN)
        if count >= 3:
            z, y, rx, ry = point_on(pts, 0.9)
            for side in (-1, 1):
                base = (side * rx * 0.45, y + ry * 0.7, z)
                body.cone(base, add(base, (side * length * 0.15, length * 0.55, length * 0.85)), rx * 0.2, HEAD,
                          PATCH_HORN)
    return make


def frill(size):
    def make(body, pts, p):
        z, y, rx, ry = point_on(pts, 0.86)
        outline = []
        for k in range(9):
            a = math.pi * (0.05 + 0.9 * k / 8)
            outline.append((math.cos(a) * size, y + ry * 0.3 + math.sin(a) * size * 0.8, z - 0.08 * size))
        body.plate(outline, 0.04, lambda q: {HEAD: 1.0})
    return make


def crest(length, height, base_s=0.93):
    def make(body, pts, p):
        z, y, rx, ry = point_on(pts, base_s)
        outline = [(0.0, y + ry * 0.6, z + 0.1 * length), (0.0, y + ry * 0.7, z - 0.3 * length),
                   (0.0, y + ry + height, z - length), (0.0, y + ry + height * 0.6, z - length * 0.6)]
        body.plate(outline, 0.05, lambda q: {HEAD: 1.0}, PATCH_HORN)
    return make


def dome(size):
    def make(body, pts, p):
        z, y, rx, ry = point_on(pts, 0.94)
        body.blob((0.0, y + ry * 0.55, z), (rx * 0.95 * size, ry * 0.75 * size, rx * 1.0 * size), HEAD, PATCH_HORN,
                  10, 6)
        for side in (-1, 1):
            body.cone((side * rx * 0.6, y + ry * 0.5, z - rx * 0.4),
                      (side * rx * 0.9, y + ry * 0.75, z - rx * 0.9), rx * 0.12, HEAD, PATCH_HORN, 6)
    return make


def back_plates(count, height, start, end):
    def make(body, pts, p):
        for i in range(count):
            s = lerp(start, end, i / max(count - 1, 1))
            z, y, rx, ry = point_on(pts, s)
            h = height * (0.55 + 0.45 * math.sin(math.pi * i / max(count - 1, 1)))
            w = h * 0.55
            top = y + ry * 0.85
            outline = [(0.0, top - 0.05, z - w), (0.0, top + h, z), (0.0, top - 0.05, z + w)]
            weigh = (lambda q, s=s: spine_weights(s, p["neck"], p["tail"]))
            body.plate(outline, 0.05, weigh, PATCH_HORN)
    return make


def armour(rows, club):
    def make(body, pts, p):
        for i in range(rows):
            s = lerp(p["tail"] + 0.04, p["neck"] - 0.02, i / max(rows - 1, 1))
            z, y, rx, ry = point_on(pts, s)
            for side in (-1, 1):
                base = (side * rx * 0.95, y + ry * 0.1, z)
                body.cone(base, add(base, (side * rx * 0.4, ry * 0.15, 0.0)), rx * 0.16, BODY, PATCH_HORN, 6)
            base = (0.0, y + ry * 0.95, z)
            body.cone(base, add(base, (0.0, ry * 0.25, 0.0)), rx * 0.14, BODY, PATCH_HORN, 6)
        if club:
            z, y, rx, ry = point_on(pts, 0.02)
            # The club is bone under hide: the coat's lighter shade, not horn.
            body.blob((0.0, y, z), (club * 1.3, club * 0.8, club), TAIL, PATCH_MEMBRANE, 10, 6)
    return make


def sail(height, start, end):
    def make(body, pts, p):
        outline = []
        steps = 7
        for i in range(steps + 1):
            s = lerp(start, end, i / steps)
            z, y, rx, ry = point_on(pts, s)
            outline.append((0.0, y + ry * 0.8 + height * math.sin(math.pi * i / steps), z))
        for i in range(steps, -1, -1):
            s = lerp(start, end, i / steps)
            z, y, rx, ry = point_on(pts, s)
            outline.append((0.0, y + ry * 0.7, z))
        # A sail is long and thin: fan it from its middle so every triangle stays inside.
        mid = (start + end) / 2
        body.plate(outline, 0.04, lambda q: spine_weights(mid, p["neck"], p["tail"]), PATCH_MEMBRANE)
    return make


def wings(span, chord, droop=0.0):
    def make(body, pts, p):
        z, y, rx, ry = point_on(pts, p["shoulder"])
        for bone, side in ((WL, -1), (WR, 1)):
            root = side * rx * 0.8
            tip = side * (rx + span)
            outline = [(root, y + ry * 0.3, z + chord * 0.35), (lerp(root, tip, 0.55), y + ry * 0.5 + 0.05, z + chord * 0.3),
                       (tip, y + ry * 0.4 - droop, z + chord * 0.05), (lerp(root, tip, 0.7), y + ry * 0.1 - droop * 0.5,
                                                                        z - chord * 0.25),
                       (root, y - ry * 0.1, z - chord * 0.7)]
            body.plate(outline, 0.03,
                       lambda q, bone=bone, root=root: {bone: smooth(0.0, 0.12, abs(q[0] - root)),
                                                        BODY: 1 - smooth(0.0, 0.12, abs(q[0] - root))},
                       PATCH_MEMBRANE)
    return make


def flippers(length, width):
    def make(body, pts, p):
        for bone, s_key, side in ((LFL, "shoulder", -1), (LFR, "shoulder", 1), (LBL, "hip", -1), (LBR, "hip", 1)):
            z, y, rx, ry = point_on(pts, p[s_key])
            k = 1.0 if s_key == "shoulder" else 0.75
            root = side * rx * 0.8
            outline = [(root, y - ry * 0.2, z + width * 0.5 * k), (root + side * length * k, y - ry * 0.45, z - width * 0.1 * k),
                       (root + side * length * 0.9 * k, y - ry * 0.5, z - width * 0.5 * k), (root, y - ry * 0.3, z - width * 0.5 * k)]
            body.plate(outline, 0.05, lambda q, bone=bone: {bone: 1.0})
    return make


def dorsal_fin(height, at_s, tail_fin):
    def make(body, pts, p):
        z, y, rx, ry = point_on(pts, at_s)
        outline = [(0.0, y + ry * 0.8, z + height * 0.6), (0.0, y + ry + height, z - height * 0.5),
                   (0.0, y + ry * 0.8, z - height * 0.7)]
        body.plate(outline, 0.04, lambda q: {BODY: 1.0})
        if tail_fin:
            z, y, rx, ry = point_on(pts, 0.0)
            outline = [(0.0, y, z + tail_fin * 0.4), (0.0, y + tail_fin, z - tail_fin * 0.5),
                       (0.0, y + tail_fin * 0.1, z - tail_fin * 0.1), (0.0, y - tail_fin * 0.8, z - tail_fin * 0.4)]
            body.plate(outline, 0.04, lambda q: {TAIL: 1.0})
    return make


# ---------------------------------------------------------------------------------------------
# The roster's bodies. Spine keys: (z, y, half width, half height), tail tip first, snout last.

SHAPES = {
    # A heavy walker with a double row of plates and a spiked tail.
    "plated": ("quadruped", dict(length=2.4, height=1.2, neck=0.8, tail=0.34, shoulder=0.68, hip=0.42,
                                 legFront=0.12, legBack=0.15,
                                 spine=[(-1.2, 0.75, 0.02, 0.02), (-0.6, 0.95, 0.14, 0.14), (0.0, 1.05, 0.42, 0.46),
                                        (0.5, 0.95, 0.34, 0.36), (0.9, 0.7, 0.13, 0.13), (1.2, 0.62, 0.12, 0.12)],
                                 extras=[back_plates(7, 0.38, 0.3, 0.75)])),
    # Long neck up high, long tail, pillar legs.
    "longneck": ("quadruped", dict(length=3.2, height=2.0, neck=0.68, tail=0.32, shoulder=0.6, hip=0.4,
                                   legFront=0.15, legBack=0.16, eyeBack=0.03,
                                   spine=[(-1.6, 0.9, 0.02, 0.02), (-0.9, 1.05, 0.16, 0.16), (-0.2, 1.3, 0.45, 0.45),
                                          (0.4, 1.35, 0.38, 0.4), (0.9, 1.8, 0.14, 0.14), (1.3, 2.4, 0.11, 0.11),
                                          (1.55, 2.45, 0.12, 0.11)])),
    # A biped whose head carries a swept-back crest.
    "crested": ("biped", dict(length=2.3, height=1.5, neck=0.72, tail=0.4, shoulder=0.66, hip=0.45,
                              legFront=0.06, legBack=0.14, armLength=0.3,
                              spine=[(-1.2, 0.95, 0.02, 0.02), (-0.5, 1.0, 0.14, 0.15), (0.05, 1.05, 0.3, 0.36),
                                     (0.45, 1.15, 0.22, 0.24), (0.75, 1.45, 0.1, 0.11), (1.05, 1.55, 0.11, 0.11),
                                     (1.3, 1.45, 0.08, 0.06)],
                              extras=[crest(0.55, 0.25)])),
    # Big head, strong jaws, small arms.
    "bighead": ("biped", dict(length=2.6, height=1.6, neck=0.76, tail=0.38, shoulder=0.66, hip=0.45,
                              legFront=0.05, legBack=0.17, armLength=0.2, eyeBack=0.09,
                              spine=[(-1.3, 1.05, 0.02, 0.02), (-0.6, 1.1, 0.16, 0.16), (0.0, 1.15, 0.34, 0.38),
                                     (0.5, 1.25, 0.26, 0.3), (0.8, 1.45, 0.2, 0.2), (1.05, 1.5, 0.24, 0.24),
                                     (1.35, 1.4, 0.17, 0.14)])),
    # Three horns and a neck frill.
    "horned": ("quadruped", dict(length=2.5, height=1.2, neck=0.8, tail=0.3, shoulder=0.66, hip=0.4,
                                 legFront=0.13, legBack=0.14,
                                 spine=[(-1.2, 0.7, 0.02, 0.02), (-0.7, 0.8, 0.14, 0.14), (-0.1, 0.95, 0.42, 0.42),
                                        (0.5, 0.9, 0.36, 0.36), (0.9, 0.8, 0.24, 0.25), (1.25, 0.7, 0.17, 0.15)],
                                 extras=[horns(3, 0.35), frill(0.42)])),
    # Low and wide, spiked sides, club tail.
    "armoured": ("quadruped", dict(length=2.3, height=0.9, neck=0.82, tail=0.32, shoulder=0.66, hip=0.4,
                                   legFront=0.12, legBack=0.13,
                                   spine=[(-1.15, 0.5, 0.03, 0.03), (-0.6, 0.62, 0.1, 0.1), (-0.05, 0.75, 0.52, 0.32),
                                          (0.5, 0.72, 0.46, 0.3), (0.85, 0.6, 0.2, 0.18), (1.15, 0.55, 0.17, 0.14)],
                                   extras=[armour(5, 0.13)])),
    # A thick-skulled biped.
    "domed": ("biped", dict(length=2.0, height=1.3, neck=0.74, tail=0.4, shoulder=0.66, hip=0.45,
                            legFront=0.05, legBack=0.13, armLength=0.2,
                            spine=[(-1.0, 0.85, 0.02, 0.02), (-0.45, 0.9, 0.12, 0.12), (0.05, 0.95, 0.28, 0.32),
                                   (0.45, 1.05, 0.22, 0.24), (0.7, 1.25, 0.11, 0.11), (0.95, 1.35, 0.17, 0.17),
                                   (1.15, 1.28, 0.1, 0.08)],
                            extras=[dome(1.0)])),
    # A flyer: slim body, long beak, a crest and broad wings.
    "winged": ("flyer", dict(length=1.6, height=0.7, neck=0.7, tail=0.3, shoulder=0.6, hip=0.4, eyeBack=0.14,
                             spine=[(-0.7, 0.55, 0.02, 0.02), (-0.35, 0.55, 0.08, 0.08), (0.0, 0.55, 0.16, 0.17),
                                    (0.3, 0.6, 0.12, 0.13), (0.55, 0.68, 0.07, 0.07), (0.75, 0.72, 0.09, 0.09),
                                    (1.15, 0.66, 0.025, 0.02)],
                             extras=[wings(1.2, 0.55), crest(0.35, 0.18, 0.86)])),
    # A flyer with a long stiff tail ending in a vane.
    "longtailwing": ("flyer", dict(length=1.8, height=0.6, neck=0.74, tail=0.42, shoulder=0.6, hip=0.45, eyeBack=0.1,
                                   spine=[(-1.2, 0.55, 0.02, 0.02), (-0.6, 0.55, 0.04, 0.04), (0.0, 0.55, 0.15, 0.16),
                                          (0.3, 0.58, 0.12, 0.13), (0.5, 0.62, 0.07, 0.07), (0.7, 0.65, 0.1, 0.09),
                                          (0.95, 0.6, 0.03, 0.025)],
                                   extras=[wings(0.95, 0.45, 0.1), dorsal_fin(0.0, 0.5, 0.22)])),
    # A swimmer with a long neck and four flippers.
    "paddler": ("swimmer", dict(length=2.8, height=0.8, neck=0.62, tail=0.3, shoulder=0.56, hip=0.36,
                                spine=[(-1.3, 0.45, 0.02, 0.02), (-0.8, 0.5, 0.12, 0.1), (-0.2, 0.55, 0.4, 0.3),
                                       (0.4, 0.55, 0.34, 0.27), (0.8, 0.75, 0.1, 0.1), (1.3, 1.0, 0.08, 0.08),
                                       (1.55, 1.0, 0.1, 0.08)],
                                extras=[flippers(0.6, 0.3)])),
    # A fish-shaped swimmer with a dorsal fin and a tail fin.
    "fishlike": ("swimmer", dict(length=2.4, height=0.8, neck=0.76, tail=0.34, shoulder=0.62, hip=0.4, eyeBack=0.12,
                                 eyeScale=1.4,
                                 spine=[(-1.2, 0.5, 0.02, 0.04), (-0.7, 0.5, 0.1, 0.14), (-0.1, 0.5, 0.3, 0.38),
                                        (0.5, 0.5, 0.26, 0.32), (0.85, 0.5, 0.15, 0.16), (1.3, 0.48, 0.03, 0.03)],
                                 extras=[flippers(0.35, 0.2), dorsal_fin(0.35, 0.55, 0.45)])),
    # A sail-backed swimmer with a long snout.
    "sailback": ("biped", dict(length=2.8, height=1.6, neck=0.74, tail=0.4, shoulder=0.64, hip=0.45,
                               legFront=0.06, legBack=0.14, armLength=0.3, eyeBack=0.1,
                               spine=[(-1.4, 0.9, 0.02, 0.04), (-0.7, 0.95, 0.12, 0.18), (-0.05, 1.05, 0.3, 0.34),
                                      (0.45, 1.12, 0.24, 0.28), (0.8, 1.35, 0.11, 0.12), (1.1, 1.42, 0.11, 0.1),
                                      (1.5, 1.3, 0.05, 0.04)],
                               extras=[sail(0.75, 0.38, 0.72)])),
}


def scaled(shape, length=1.0, height=1.0, girth=1.0, **changes):
    """A shape's proportions stretched: length along z, height along y, girth of the tubes."""
    plan, base = SHAPES[shape]
    p = dict(base)
    p["spine"] = [(z * length, y * height, rx * girth, ry * girth) for z, y, rx, ry in base["spine"]]
    for k in ("legFront", "legBack"):
        if k in p:
            p[k] = p[k] * girth
    if "armLength" in p:
        p["armLength"] = p["armLength"] * height
    p["length"] = base["length"] * length
    p["height"] = base["height"] * height
    p.update(changes)
    return plan, p


# The animals: name, body shape, proportions, and three coats (base, pattern, belly colours and
# the pattern). The game's roster content lists them in this order.
ROSTER = [
    ("Plodder", scaled("plated"),
     [("#6B8E4E", "#3F5A2A", "#D9D2A6", "stripes"), ("#8A6F4A", "#5A4328", "#E3D5B3", "spots"),
      ("#5E7F7A", "#5E7F7A", "#CFD9C8", "plain")]),
    ("Treetop", scaled("longneck"),
     [("#7C8F6A", "#55663F", "#D6D3B0", "spots"), ("#9A8366", "#6E5A40", "#E6DCC2", "stripes"),
      ("#6F7F8F", "#6F7F8F", "#D3DAE0", "plain")]),
    ("Crestcall", scaled("crested"),
     [("#3E7CB1", "#24507A", "#E2E8D0", "stripes"), ("#B86B3B", "#7A3F1C", "#F0DEC3", "spots"),
      ("#6B9E5A", "#6B9E5A", "#E0EAC8", "plain")]),
    ("Chomper", scaled("bighead"),
     [("#8C5A3C", "#5C3520", "#E8D3B5", "stripes"), ("#5E6B3A", "#39421F", "#D9D6A8", "spots"),
      ("#7A7A82", "#7A7A82", "#DADAD6", "plain")]),
    ("Sicklefoot", scaled("bighead", length=0.8, height=0.75, girth=0.62, eyeScale=1.3),
     [("#B0893A", "#6E5218", "#F1E3BC", "spots"), ("#4F7A5E", "#2C4A35", "#D8E6CF", "stripes"),
      ("#9A5E7A", "#9A5E7A", "#EBD6DF", "plain")]),
    ("Towerneck", scaled("longneck", length=0.9, height=1.25, girth=0.85),
     [("#A39272", "#6F6247", "#EAE0C8", "stripes"), ("#6E8C8C", "#445E5E", "#D5E2DE", "spots"),
      ("#8C7A5E", "#8C7A5E", "#E3D8C3", "plain")]),
    ("Trihorn", scaled("horned"),
     [("#9C6B3F", "#643F1F", "#EBD8B8", "spots"), ("#5F7D4A", "#3A5129", "#DCE3C3", "stripes"),
      ("#7E6F8C", "#7E6F8C", "#E1DAE6", "plain")]),
    ("Clubtail", scaled("armoured"),
     [("#7A6A4F", "#4B3F2C", "#DCCFB4", "stripes"), ("#5B6E52", "#39472F", "#D3DBC6", "spots"),
      ("#8B5E4B", "#8B5E4B", "#E6D2C7", "plain")]),
    ("Domeknock", scaled("domed"),
     [("#A8663A", "#6A3A1A", "#F0DDC4", "stripes"), ("#4C6F8F", "#2D4760", "#D6E2EC", "spots"),
      ("#7F8C4A", "#7F8C4A", "#E3E7C4", "plain")]),
    ("Skyfin", scaled("winged"),
     [("#D9843B", "#9A4F17", "#F6E6CF", "stripes"), ("#6A8CC7", "#3C5E99", "#E4ECF7", "spots"),
      ("#C2B15A", "#C2B15A", "#F3EDCC", "plain")]),
    ("Gustwing", scaled("longtailwing"),
     [("#5AA3A0", "#2F6B69", "#DDF0EE", "spots"), ("#B5563E", "#7A2E1C", "#F2D9CF", "stripes"),
      ("#8E8EB8", "#8E8EB8", "#E6E6F2", "plain")]),
    ("Cloudbeak", scaled("winged", length=1.15, height=1.0, girth=0.9,
                         extras=[wings(1.6, 0.62, 0.12), crest(0.5, 0.3, 0.86)]),
     [("#E0E0D8", "#9AA3AD", "#FFFFFF", "stripes"), ("#C97B9A", "#8E4464", "#F7E3EB", "spots"),
      ("#9FB7D1", "#9FB7D1", "#EEF3F8", "plain")]),
    ("Paddleneck", scaled("paddler"),
     [("#3F6E8C", "#234760", "#D2E2EA", "spots"), ("#4E8C6E", "#2B5A43", "#D4EADC", "stripes"),
      ("#6C6C8C", "#6C6C8C", "#DCDCE8", "plain")]),
    ("Wavefin", scaled("fishlike"),
     [("#356F9E", "#1E4669", "#E5EEF5", "stripes"), ("#7A8C99", "#4D5C66", "#EDF1F4", "spots"),
      ("#3E8C8C", "#3E8C8C", "#DDEFEF", "plain")]),
    ("Sailback", scaled("sailback"),
     [("#8C4F3A", "#5A2A1A", "#EBD2C2", "stripes"), ("#4A6E6E", "#2A4545", "#D3E3E0", "spots"),
      ("#8C8C4A", "#8C8C4A", "#E8E8C8", "plain")]),
]


# ---------------------------------------------------------------------------------------------
# What each animal is in the game: its Dino component.
#
# The rule a player learns from the colour bar: the colour painted most decides the family,
# the way the animal moves and what it can break; the second colour picks within the family.
# `strandsaur --roster` prints it in the words a player reads (src/summon/roster_table.cpp).

# Profiles in sixteenths (the shipped strand has 16 balls), in palette order:
# resistance, speed, health, stamina, force. Each sums to 16: the dominant stat 8, the one that
# picks the animal 5, a third 3. A family's members differ in their second stat, so the second
# colour painted chooses among them.
FAMILIES = {
    # dominant slot: (dinoType, canDestroyWall, decors)
    0: ("Walk", False, ["Canyon"]),
    2: ("Walk", False, ["Grove"]),
    4: ("Walk", True, ["Canyon"]),
    1: ("Fly", False, ["Canyon", "Grove"]),
    3: ("Swim", False, ["Grove"]),
}
DINOS = {
    # name: (collection number, profile in sixteenths, run speed)
    "Plodder": (1, (8, 0, 5, 0, 3), 6.0),
    "Treetop": (2, (8, 3, 0, 5, 0), 7.0),
    "Towerneck": (3, (8, 0, 0, 3, 5), 6.5),
    "Crestcall": (4, (3, 5, 8, 0, 0), 9.5),
    "Chomper": (5, (5, 0, 8, 0, 3), 9.0),
    "Sicklefoot": (6, (0, 3, 8, 0, 5), 10.5),
    "Trihorn": (7, (5, 0, 3, 0, 8), 8.0),
    "Clubtail": (8, (3, 0, 5, 0, 8), 7.5),
    "Domeknock": (9, (0, 5, 0, 3, 8), 8.5),
    "Skyfin": (10, (3, 8, 5, 0, 0), 12.0),
    "Gustwing": (11, (0, 8, 0, 3, 5), 13.0),
    "Cloudbeak": (12, (5, 8, 0, 0, 3), 12.5),
    "Paddleneck": (13, (5, 0, 3, 8, 0), 9.0),
    "Wavefin": (14, (0, 5, 0, 8, 3), 10.0),
    "Sailback": (15, (0, 0, 5, 8, 3), 8.5),
}
SLOT_FIELDS = ["resistance", "speed", "health", "stamina", "force"]


def dino_component(name):
    number, sixteenths, run_speed = DINOS[name]
    profile = [n / 16 for n in sixteenths]
    dominant = max(range(5), key=lambda s: (profile[s], -s))
    dino_type, breaks_walls, decors = FAMILIES[dominant]
    fields = {f: profile[s] for s, f in enumerate(SLOT_FIELDS)}
    score = ((((fields["health"] + fields["speed"] * 20) + fields["force"] * 400) + fields["resistance"] * 8000) +
             fields["stamina"] * 160000) * 20
    return {
        "type": "Dino", "dinoName": name, "dinoInventoryIndex": number, "bodyTexture": "SkinA",
        "canDestroyWall": breaks_walls,
        "speed": fields["speed"], "resistance": fields["resistance"], "force": fields["force"],
        "stamina": fields["stamina"], "health": fields["health"], "total": 1.0, "score": score, "showScore": score,
        # The race stats follow the profile on a 1 to 10 scale.
        "dino_Speed": run_speed,
        "dino_resistance": 1 + 9 * fields["resistance"], "dino_force": 1 + 9 * fields["force"],
        "dino_stamina": 1 + 9 * fields["stamina"], "dino_Health": 1 + 9 * fields["health"],
        "dino_Animator": ".", "rend": ".", "dinoType": dino_type,
        "skin": ["Dinos/%s_%s" % (name, k) for k in "ABC"],
        "possibleMaps": decors,
    }


# ---------------------------------------------------------------------------------------------
# Skins


def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(int(round(lerp(x, y, t))) for x, y in zip(a, b))


def spots_of(seed):
    """The spots of a coat: (u, v, radius), scattered the same way on every run."""
    out = []
    for i in range(70):
        h = (math.sin(i * 12.9898 + seed * 78.233) * 43758.5453) % 1.0
        k = (math.sin(i * 39.3468 + seed * 11.135) * 24634.6345) % 1.0
        out.append((h, k * COAT_V, 0.035 + 0.03 * ((i * 7919) % 13) / 13))
    return out


def coat(u, v, pattern, seed, spots):
    """How much of the pattern colour shows at (u, v) of the coat, 0 to 1. `spots`: those whose
    rows reach v."""
    if pattern == "stripes":
        # Bands across the body, wavy.
        w = math.sin(2 * math.pi * (v * 9 + 0.08 * math.sin(2 * math.pi * u * 2 + seed)))
        return smooth(0.35, 0.6, w)
    if pattern == "spots":
        best = 0.0
        for h, k, r in spots:
            du = min(abs(u - h), 1 - abs(u - h))
            if du < r:
                best = max(best, 1 - smooth(r * 0.7, r, math.hypot(du, v - k)))
        return best
    return 0.0


def skin_pixels(base, pattern_colour, belly, pattern, seed):
    base, pat, bel = rgb(base), rgb(pattern_colour), rgb(belly)
    horn, eye, claw, membrane = (226, 214, 186), (18, 16, 14), (60, 52, 44), mix(base, bel, 0.45)
    rows = []
    all_spots = spots_of(seed)
    for y in range(TEX):
        v = 1 - (y + 0.5) / TEX  # rows top first; v = 1 at the top
        spots = [sp for sp in all_spots if abs(v - sp[1]) < sp[2]]
        row = []
        for x in range(TEX):
            u = (x + 0.5) / TEX
            if v >= COAT_V:
                patch = int(u * 4)
                c = (horn, eye, claw, membrane)[patch]
                # A soft highlight in each patch keeps horns and eyes from looking flat.
                du, dv = (u * 4 - patch) - 0.35, ((v - COAT_V) / (1 - COAT_V)) - 0.65
                c = mix(c, (255, 255, 255), max(0.0, 0.35 - 3 * (du * du + dv * dv)) if patch == 1 else 0.0)
                row.append(c)
                continue
            # u around the tube: 0.25 is the back, 0.75 the belly.
            belly = smooth(0.25, 0.9, -math.sin(2 * math.pi * u))
            c = mix(base, pat, coat(u, v, pattern, seed, spots) * (1 - belly))
            c = mix(c, bel, belly)
            # Darker along the spine, a little grain everywhere.
            back = smooth(0.6, 1.0, math.sin(2 * math.pi * u))
            c = mix(c, pat, 0.25 * back)
            grain = ((x * 73856093 ^ y * 19349663 ^ seed * 83492791) % 17) / 17 - 0.5
            c = tuple(max(0, min(255, int(ch + grain * 10))) for ch in c)
            row.append(c)
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------------------------


ANIMATION = {"quadruped": "Walker", "biped": "Walker", "flyer": "Flyer", "swimmer": "Swimmer"}


def model_template(name, plan, places):
    """The animal's model: the skinned body on the root, with Body under it and the other bones
    under Body, each placed relative to its parent; the animator plays the shared motions of the
    plan's way of moving."""
    body_at = places["Body"]

    def rel(b):
        return [round(c, 4) for c in sub(places[b], body_at)]

    children = [{"name": b, "position": rel(b)} for b in BONES[1:]]
    return {
        "name": name,
        "components": [
            {"type": "SkinnedMeshRenderer", "mesh": "@Dinos/%s" % name, "castShadow": True,
             "materials": ["@Dinos/%s" % name],
             "bones": ["Body"] + ["Body/" + b for b in BONES[1:]]},
            {"type": "Animator", "motionSource": "@Animation/%s" % ANIMATION[plan]},
            dino_component(name),
        ],
        "children": [{"name": "Body", "position": [round(c, 4) for c in body_at], "children": children}],
    }


def main(argv):
    # make_roster.py [CONTENT_DIR [NAME ...]] [--json-only]
    out = os.path.join(output_folder(argv), "Resources", "Dinos")
    os.makedirs(out, exist_ok=True)
    # --json-only rewrites the templates alone (the Dino fields, bones and animator), leaving the
    # meshes and skins as they are; the skins take most of the tool's time.
    json_only = "--json-only" in argv[1:]
    names = [a for a in argv[1:] if a != "--json-only"][1:]
    only = set(names)  # names to rebuild; all when none are given
    for index, (name, (plan, p), coats) in enumerate(ROSTER):
        if only and name not in only:
            continue
        body, pts = build(plan, p)
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(model_template(name, plan, bone_places(pts, p, plan)), f, indent=1)
            f.write("\n")
        if json_only:
            continue
        body.write(os.path.join(out, name + ".mesh"))
        with open(os.path.join(out, name + ".mat"), "w") as f:
            json.dump({"shader": "Standard", "color": "#FFFFFFFF", "mainTexture": "Dinos/%s_A" % name}, f)
            f.write("\n")
        for k, (base, pattern_colour, belly, pattern) in enumerate(coats):
            write_png(os.path.join(out, "%s_%s.png" % (name, "ABC"[k])),
                      skin_pixels(base, pattern_colour, belly, pattern, index * 3 + k + 1))
        print("%-11s %-10s %5d vertices %5d triangles" % (name, plan, len(body.pos), len(body.tris) // 3))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
