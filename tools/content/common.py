"""Shared helpers of the content generator: files, template nodes, materials, pictures, poses."""

import json
import math
import os
import re
import struct
import zlib

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))



def _game_layers():
    """The physics layers as the game's code defines them, so that both always agree."""
    header = os.path.join(os.path.dirname(__file__), "..", "..", "src", "gameplay", "GameLayers.h")
    with open(header, encoding="utf-8") as f:
        found = dict(re.findall(r"inline constexpr int (\w+) = (\d+);", f.read()))
    return {name: int(number) for name, number in found.items()}


# Layers: everything solid, what the aim ray passes through, enemies, projectiles, loose pieces
# (debris and fragments).
_LAYERS = _game_layers()
LAYER_DEFAULT = _LAYERS["Default"]
LAYER_IGNORE_RAYCAST = _LAYERS["IgnoreRaycast"]
LAYER_ENEMY = _LAYERS["Enemy"]
LAYER_PROJECTILE = _LAYERS["Projectile"]
LAYER_DEBRIS = _LAYERS["Debris"]

written = []


def r(value, digits=4):
    """Rounds floats (and vectors of them) so that the files stay readable."""
    if isinstance(value, (list, tuple)):
        return [r(v, digits) for v in value]
    if isinstance(value, float):
        rounded = round(value, digits)
        return 0.0 if rounded == 0 else rounded
    return value


def write_json(resource_path, data, extension=".json"):
    path = os.path.join(ASSETS, resource_path + extension)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text + "\n")
    written.append(path)


# ---------------------------------------------------------------------------------------------
# Template nodes

def node(name, position=None, rotation=None, scale=None, components=None, children=None,
         active=None, layer=None, template=None, overrides=None):
    n = {}
    if template is not None:
        n["template"] = template
    n["name"] = name
    if active is not None:
        n["active"] = active
    if layer is not None:
        n["layer"] = layer
    if position is not None:
        n["position"] = r(list(position))
    if rotation is not None:
        n["rotation"] = r(list(rotation))
    if scale is not None:
        n["scale"] = r(list(scale))
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    if overrides:
        n["overrides"] = overrides
    return n


def comp(type_name, enabled=True, **fields):
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = {k: r(v) for k, v in fields.items()}
    return c


def renderer(shape, material, shadows=True):
    return comp("MeshRenderer", mesh=shape, materials=[material], castShadows=shadows)


def shape(name, mesh, material, position=(0, 0, 0), size=(1, 1, 1), rotation=None, shadows=True,
          children=None, layer=None, components=None):
    """A visible primitive: a node with a renderer, scaled to size."""
    comps = [renderer(mesh, material, shadows)] + (components or [])
    return node(name, position, rotation, size, comps, children, layer=layer)


# ---------------------------------------------------------------------------------------------
# Physics components

# Loose pieces that come to rest for good (felled bodies, debris) sleep this soon after they stop,
# rather than after the usual two seconds; asleep they cost nothing until something hits them.
LOOSE_TIME_TO_SLEEP = 0.4


def rigidbody(mass, kinematic=False, gravity=True, continuous=False, drag=0.0, angular_drag=0.05,
              time_to_sleep=0.0):
    fields = {"mass": mass, "isKinematic": kinematic, "useGravity": gravity, "drag": drag,
              "angularDrag": angular_drag}
    if time_to_sleep > 0.0:
        fields["timeToSleep"] = time_to_sleep
    if continuous:
        fields["collisionDetectionMode"] = "Continuous"
    return comp("RigidBody", **fields)


def box_collider(size, center=(0, 0, 0), trigger=False):
    return comp("BoxCollider", size=list(size), center=list(center), isTrigger=trigger)


def sphere_collider(radius, center=(0, 0, 0), trigger=False):
    return comp("SphereCollider", radius=radius, center=list(center), isTrigger=trigger)


def capsule_collider(radius, height, center=(0, 0, 0), axis="Y", trigger=False):
    return comp("CapsuleCollider", radius=radius, height=height, center=list(center),
                direction=axis, isTrigger=trigger)


# ---------------------------------------------------------------------------------------------
# Materials and pictures

def hex_colour(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c * 255)))) for c in rgb[:3])


def material(resource_path, colour, kind="Lit", **extra):
    data = {"kind": kind, "color": colour if isinstance(colour, str) else hex_colour(colour)}
    data.update({k: r(v) for k, v in extra.items()})
    write_json(resource_path, data, ".material")
    return resource_path


def write_png(resource_path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) in 0..255, rows from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path = os.path.join(ASSETS, resource_path + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)
    written.append(path)
    return resource_path


# ---------------------------------------------------------------------------------------------
# Rotations in the game's convention: Euler (pitch x, yaw y, roll z) in degrees, applied roll
# first, then pitch, then yaw; forward +z, up +y, right +x.

def quat_axis(axis, degrees):
    half = math.radians(degrees) / 2
    s = math.sin(half)
    return (math.cos(half), axis[0] * s, axis[1] * s, axis[2] * s)


def quat_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def quat_rotate(q, v):
    w, x, y, z = q
    p = (0.0, v[0], v[1], v[2])
    conj = (w, -x, -y, -z)
    out = quat_mul(quat_mul(q, p), conj)
    return (out[1], out[2], out[3])


def euler_to_quat(e):
    return quat_mul(quat_mul(quat_axis((0, 1, 0), e[1]), quat_axis((1, 0, 0), e[0])),
                    quat_axis((0, 0, 1), e[2]))


def quat_to_euler(q):
    forward = quat_rotate(q, (0, 0, 1))
    right = quat_rotate(q, (1, 0, 0))
    up = quat_rotate(q, (0, 1, 0))
    sin_pitch = max(-1.0, min(1.0, -forward[1]))
    pitch = math.asin(sin_pitch)
    if abs(sin_pitch) > 0.99999:
        roll = 0.0
        yaw = math.atan2(-right[2], right[0])
    else:
        yaw = math.atan2(forward[0], forward[2])
        roll = math.atan2(right[1], up[1])
    return [math.degrees(pitch), math.degrees(yaw), math.degrees(roll)]


def unwrap(previous, angles):
    """Each angle moved by whole turns to lie within half a turn of the previous key's."""
    out = []
    for p, a in zip(previous, angles):
        while a - p > 180:
            a -= 360
        while a - p < -180:
            a += 360
        out.append(a)
    return out


def rotate_y(point, degrees):
    a = math.radians(degrees)
    x, y, z = point
    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale3(a, s):
    return tuple(x * s for x in a)
