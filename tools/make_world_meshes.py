#!/usr/bin/env python3
"""Writes the meshes of the courses' ground and scenery (content/Resources/Meshes/<Name>.mesh):
  Slab     a unit box whose top and bottom map the texture by x and z (u across, v along), as
           the texture tiler counts its repeats: a floor's track tiles with its length
  Bank     the course's edge: a unit box's footprint with a rounded, bevelled top
  Hill     a low dome of unit radius and height for the distant scenery, faceted
  Boulder  a lumpy, faceted rock of unit size
  Crown    a lumpy ball of unit size for the trees' leaves
  Trunk    a tree's trunk: six sides, two units tall, as the cylinder it replaces
The meshes fit the unit box (-0.5 .. 0.5) but for the hill (radius 1, base at y = 0), so that
each keeps the collider of the cube it replaces in the course pieces. Standard library only; the
shapes are fixed (the lumps come from a hash of the vertex's place), so every run writes the
same bytes:
  python3 tools/make_world_meshes.py [CONTENT_DIR]
"""
import json
import math

from content_out import output_folder, output_path


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def norm(a):
    d = math.sqrt(dot(a, a)) or 1.0
    return [x / d for x in a]


class Mesh:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.tris = [], [], [], []

    def vertex(self, p, n, uv):
        self.pos.append(p)
        self.nrm.append(norm(n))
        self.uv.append(uv)
        return len(self.pos) - 1

    def triangle(self, a, b, c):
        """Winds the triangle so that cross(b - a, c - a) agrees with the vertex normals."""
        face = cross(sub(self.pos[b], self.pos[a]), sub(self.pos[c], self.pos[a]))
        if dot(face, face) < 1e-14:
            return
        ref = [self.nrm[a][i] + self.nrm[b][i] + self.nrm[c][i] for i in range(3)]
        if dot(face, ref) < 0:
            b, c = c, b
        self.tris.extend((a, b, c))

    def quad(self, corners, n, uvs):
        i = [self.vertex(p, n, uv) for p, uv in zip(corners, uvs)]
        self.triangle(i[0], i[1], i[2])
        self.triangle(i[0], i[2], i[3])

    def facet(self, a, b, c, uv_of):
        """A flat-shaded triangle (its own three vertices, the face's normal), wound outwards
        from the origin."""
        n = norm(cross(sub(b, a), sub(c, a)))
        centre = [(a[i] + b[i] + c[i]) / 3 for i in range(3)]
        if dot(n, centre) < 0:
            n = [-x for x in n]
        i = [self.vertex(p, n, uv_of(p)) for p in (a, b, c)]
        self.triangle(*i)

    def write(self, path):
        def r(x):
            return round(x, 4) + 0.0
        doc = {"positions": [[r(c) for c in p] for p in self.pos],
               "normals": [[r(c) for c in p] for p in self.nrm],
               "uvs": [[r(c) for c in p] for p in self.uv],
               "indices": self.tris}
        with open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")


def hash01(*k):
    h = 2166136261
    for v in k:
        h = ((h ^ (int(round(v * 1000)) & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    h ^= h >> 15
    h = (h * 2246822519) & 0xFFFFFFFF
    h ^= h >> 13
    return (h & 0xFFFFFF) / float(0x1000000)


def slab():
    m = Mesh()
    h = 0.5
    for s in (1, -1):
        # Top and bottom: u by x, v by z.
        y = h * s
        m.quad([[-h, y, -h], [h, y, -h], [h, y, h], [-h, y, h]], [0, s, 0], [[0, 0], [1, 0], [1, 1], [0, 1]])
        # The sides along the run (x = +-0.5): u by z, v by y.
        x = h * s
        m.quad([[x, -h, -h], [x, -h, h], [x, h, h], [x, h, -h]], [s, 0, 0], [[0, 0], [1, 0], [1, 0.1], [0, 0.1]])
        # The ends (z = +-0.5): u by x, v by y.
        z = h * s
        m.quad([[-h, -h, z], [h, -h, z], [h, h, z], [-h, h, z]], [0, 0, s], [[0, 0], [1, 0], [1, 0.1], [0, 0.1]])
    return m


def bank():
    """The edge's profile across x (bottom corners square, the top rounded) run along z."""
    h = 0.5
    profile = [(-h, -h), (-h, 0.15)]
    steps = 6
    for k in range(steps + 1):
        a = math.pi - math.pi * k / steps
        profile.append((0.5 * h * 0 + h * math.cos(a), 0.15 + 0.35 * math.sin(a)))
    profile.append((h, -h))
    # Normals of the profile's points: the average of its two segments' outward normals.
    def seg_normal(p, q):
        dx, dy = q[0] - p[0], q[1] - p[1]
        return norm([dy, -dx, 0]) if True else None
    m = Mesh()
    length = [0.0]
    for i in range(1, len(profile)):
        a, b = profile[i - 1], profile[i]
        length.append(length[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total = length[-1]
    for i in range(len(profile) - 1):
        a, b = profile[i], profile[i + 1]
        n = seg_normal(a, b)
        # Outward: away from the profile's middle (0, 0).
        mid = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0]
        if dot(n, mid) < 0:
            n = [-x for x in n]
        # Smooth across the rounded top, sharp at the square corners.
        rounded = 1 <= i < len(profile) - 2
        ua, ub = length[i] / total, length[i + 1] / total
        na = nb = n
        if rounded:
            ca = [profile[i][0], profile[i][1] - 0.15, 0]
            cb = [profile[i + 1][0], profile[i + 1][1] - 0.15, 0]
            na, nb = norm(ca) if i > 1 else n, norm(cb)
        ids = [m.vertex([a[0], a[1], -h], na, [ua, 0]), m.vertex([b[0], b[1], -h], nb, [ub, 0]),
               m.vertex([b[0], b[1], h], nb, [ub, 1]), m.vertex([a[0], a[1], h], na, [ua, 1])]
        m.triangle(ids[0], ids[1], ids[2])
        m.triangle(ids[0], ids[2], ids[3])
    # End caps: a fan from the profile's middle.
    for z in (-h, h):
        n = [0, 0, 1 if z > 0 else -1]
        centre = m.vertex([0, 0, z], n, [0.5, 0.5])
        ring = [m.vertex([p[0], p[1], z], n, [p[0] + 0.5, p[1] + 0.5]) for p in profile]
        for i in range(len(ring)):
            m.triangle(centre, ring[i], ring[(i + 1) % len(ring)])
    return m


def lumpy(rings, around, radius_of):
    """A closed, faceted body around the y axis: `rings` latitude bands, `around` sides."""
    m = Mesh()
    grid = []
    for j in range(rings + 1):
        lat = math.pi * j / rings
        row = []
        for i in range(around):
            lon = 2 * math.pi * (i + 0.5 * (j % 2)) / around
            d = [math.sin(lat) * math.cos(lon), math.cos(lat), math.sin(lat) * math.sin(lon)]
            r = radius_of(d, j, i)
            row.append([d[0] * r[0], d[1] * r[1], d[2] * r[2]])
        grid.append(row)

    def uv_of(p):
        return [p[0] + 0.5, p[2] + 0.5 + p[1] * 0.5]
    for j in range(rings):
        for i in range(around):
            a, b = grid[j][i], grid[j][(i + 1) % around]
            c, d = grid[j + 1][i], grid[j + 1][(i + 1) % around]
            if j > 0:
                m.facet(a, b, c, uv_of)
            if j < rings - 1:
                m.facet(b, d, c, uv_of)
    return m


def boulder():
    def radius(d, j, i):
        lump = 0.82 + 0.3 * hash01(j, i % 7, 3)
        # Flatter underneath, so that it sits on the ground.
        squash = 0.75 if d[1] < 0 else 1.0
        return [0.5 * lump, 0.5 * lump * squash, 0.5 * lump]
    return lumpy(5, 7, radius)


def crown():
    def radius(d, j, i):
        lump = 0.86 + 0.2 * hash01(j, i % 7, 5)
        return [0.5 * lump] * 3
    return lumpy(4, 7, radius)


def trunk():
    """Six flat sides from y = -1 to 1, narrowing upwards; no caps (the ground and the crown hide
    its ends): what a cylinder of a hundred triangles shows at a tree's size on screen."""
    m = Mesh()
    sides = 6
    for i in range(sides):
        a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
        am = (a0 + a1) / 2
        n = [math.cos(am), 0.15, math.sin(am)]
        lo = [[0.5 * math.cos(a), -1, 0.5 * math.sin(a)] for a in (a0, a1)]
        hi = [[0.36 * math.cos(a), 1, 0.36 * math.sin(a)] for a in (a0, a1)]
        m.quad([lo[0], lo[1], hi[1], hi[0]], n, [[i / sides, 0], [(i + 1) / sides, 0], [(i + 1) / sides, 1], [i / sides, 1]])
    return m


def hill():
    """A dome of radius 1 and height 1 on y = 0, rising in a few uneven steps."""
    m = Mesh()
    rings, around = 4, 12
    grid = [[[0.0, 1.0, 0.0]] * around]
    for j in range(1, rings + 1):
        t = j / rings
        row = []
        for i in range(around):
            a = 2 * math.pi * (i + 0.5 * (j % 2)) / around
            r = math.sin(t * math.pi / 2) * (0.9 + 0.2 * hash01(j, i, 7))
            y = math.cos(t * math.pi / 2) * (0.85 + 0.25 * hash01(i, j, 9)) if j < rings else 0.0
            row.append([r * math.cos(a), y, r * math.sin(a)])
        grid.append(row)

    def uv_of(p):
        return [p[0] * 2, p[2] * 2]
    for j in range(rings):
        for i in range(around):
            a, b = grid[j][i], grid[j][(i + 1) % around]
            c, d = grid[j + 1][i], grid[j + 1][(i + 1) % around]
            if j > 0:
                m.facet([a[0], a[1] - 0.5, a[2]], [b[0], b[1] - 0.5, b[2]], [c[0], c[1] - 0.5, c[2]],
                        lambda p: uv_of(p))
            m.facet([b[0], b[1] - 0.5, b[2]], [d[0], d[1] - 0.5, d[2]], [c[0], c[1] - 0.5, c[2]],
                    lambda p: uv_of(p))
    # Back to a base at y = 0 (the facets were wound outwards from the dome's middle height).
    m.pos = [[p[0], p[1] + 0.5, p[2]] for p in m.pos]
    return m


MESHES = [("Slab", slab), ("Bank", bank), ("Hill", hill), ("Boulder", boulder), ("Crown", crown), ("Trunk", trunk)]


def main():
    root = output_folder()
    for name, make in MESHES:
        make().write(output_path(root, "Resources", "Meshes", name + ".mesh"))


if __name__ == "__main__":
    main()
