"""The places the levels are set in. Each environment has its floor texture, sky, fog, water and
the scenery that dresses it; the levels reuse them with variations of colour and layout."""

from common import material, write_png

FLOOR_TILING = 2.22  # texture repeats per unit of a floor's scale; the stage retiles at set-up


class Scenery:
    """A scenery template with the half extents (x, z) of what it covers on the ground, crown
    and roof included, and how often the environment uses it."""

    def __init__(self, template, half, weight=1.0):
        self.template = template
        self.half = half
        self.weight = weight


class Environment:
    def __init__(self, name, floor, sky, water, fog, scenery, backdrop):
        self.name = name
        self.floor = floor        # (pattern, colour a, colour b)
        self.sky = sky            # (top, horizon, bottom, sun)
        self.water = water        # (surface, deep)
        self.fog = fog
        self.scenery = scenery    # list of Scenery, placed beside the way
        self.backdrop = backdrop  # list of Scenery, large pieces placed behind the last stage
        self.floor_material = None


SCHOOL = Scenery("Props/School", (8.6, 4.0))
HOUSE = Scenery("Props/House", (3.4, 3.0))
CONTAINER = Scenery("Props/Container", (3.2, 3.2), 1.5)
TREE = Scenery("Props/Tree", (1.4, 1.4), 1.5)
PINE = Scenery("Props/Pine", (1.2, 1.2), 1.5)
BUSH = Scenery("Props/Bush", (0.9, 0.9))
ROCK = Scenery("Props/Rock", (1.0, 1.0))
LAMP = Scenery("Props/Lamp", (1.0, 1.0), 0.7)
BENCH = Scenery("Props/Bench", (1.0, 1.0), 0.7)
FENCE = Scenery("Props/Fence", (2.1, 2.1), 0.7)
BOLLARD = Scenery("Props/Bollard", (0.5, 0.5))
CACTUS = Scenery("Props/Cactus", (0.8, 0.8), 1.5)
PALM = Scenery("Props/Palm", (1.6, 1.6))
SNOWMAN = Scenery("Props/Snowman", (0.7, 0.7))
SNOW_PINE = Scenery("Props/SnowPine", (1.2, 1.2), 2.0)


ENVIRONMENTS = [
    Environment("Schoolyard", ("tiles", (0.82, 0.8, 0.74), (0.62, 0.6, 0.56)),
                ((0.25, 0.5, 0.9), (0.62, 0.78, 0.9), (0.4, 0.45, 0.5), (1, 0.96, 0.85)),
                ((0.2, 0.55, 0.75), (0.05, 0.25, 0.45)), (0.62, 0.78, 0.9),
                [TREE, PINE, BENCH, LAMP, FENCE, BUSH, ROCK], [SCHOOL, HOUSE]),
    Environment("Harbour", ("planks", (0.62, 0.46, 0.3), (0.45, 0.32, 0.2)),
                ((0.35, 0.3, 0.6), (0.9, 0.72, 0.55), (0.45, 0.35, 0.35), (1, 0.7, 0.4)),
                ((0.25, 0.45, 0.6), (0.08, 0.18, 0.32)), (0.9, 0.72, 0.55),
                [CONTAINER, BOLLARD, LAMP, BOLLARD], [HOUSE, CONTAINER]),
    Environment("Campus", ("checker", (0.75, 0.78, 0.85), (0.5, 0.52, 0.62)),
                ((0.12, 0.14, 0.35), (0.55, 0.6, 0.75), (0.25, 0.25, 0.32), (0.9, 0.85, 1)),
                ((0.15, 0.3, 0.45), (0.03, 0.08, 0.18)), (0.55, 0.6, 0.75),
                [PINE, TREE, LAMP, BENCH, BUSH], [SCHOOL, HOUSE]),
    Environment("Desert", ("sand", (0.9, 0.76, 0.52), (0.8, 0.64, 0.42)),
                ((0.3, 0.55, 0.85), (0.98, 0.82, 0.6), (0.7, 0.55, 0.4), (1, 0.9, 0.7)),
                ((0.2, 0.6, 0.6), (0.05, 0.3, 0.35)), (0.95, 0.82, 0.62),
                [CACTUS, ROCK, PALM, CACTUS], [HOUSE]),
    Environment("Snowfield", ("snow", (0.8, 0.83, 0.88), (0.66, 0.7, 0.78)),
                ((0.45, 0.6, 0.85), (0.88, 0.92, 0.98), (0.7, 0.74, 0.82), (1, 1, 0.95)),
                ((0.5, 0.7, 0.85), (0.2, 0.35, 0.5)), (0.86, 0.9, 0.96),
                [SNOW_PINE, SNOWMAN, ROCK, FENCE], [HOUSE]),
    Environment("Park", ("grass", (0.36, 0.62, 0.28), (0.3, 0.52, 0.22)),
                ((0.3, 0.6, 0.95), (0.75, 0.88, 0.95), (0.4, 0.5, 0.4), (1, 0.98, 0.88)),
                ((0.2, 0.5, 0.55), (0.05, 0.22, 0.3)), (0.75, 0.88, 0.95),
                [TREE, TREE, BUSH, BENCH, LAMP, PINE, ROCK], [HOUSE]),
]


def floor_picture(path, a, b, pattern):
    size = 64

    def pixel(x, y):
        noise = ((x * 7919 + y * 104729) % 13) - 6
        if pattern == "checker":
            on = (x // 32 + y // 32) % 2 == 0
        elif pattern == "planks":
            on = (y // 16) % 2 == 0 and x % 64 > 1
        elif pattern == "sand":
            on = ((x * 31 + y * 17) % 23) > 4
            noise = ((x * 131 + y * 71) % 19) - 9
        elif pattern == "snow":
            on = ((x * 13 + y * 29) % 37) > 2
        elif pattern == "grass":
            # Two broad mown bands per tile with blade speckle: a fine diagonal of one-texel
            # steps read as jagged streaks once the floor was magnified near the camera.
            on = (x // 32) % 2 == 0
            noise = ((x * 131 + y * 71) % 19) - 9
        else:  # tiles with grout
            on = x % 32 > 2 and y % 32 > 2
        c = a if on else b
        return tuple(max(0, min(255, int(v * 255) + noise)) for v in c)

    return write_png(path, size, size, pixel)


def write_floors():
    for env in ENVIRONMENTS:
        pattern, a, b = env.floor
        texture = floor_picture("Environments/Textures/" + env.name, a, b, pattern)
        env.floor_material = material("Environments/Materials/" + env.name, "#ffffff",
                                      texture=texture, tiling=[FLOOR_TILING * 3.2] * 2)


def shade(colour, amount):
    """The colour moved towards white (amount > 0) or black (amount < 0)."""
    if amount >= 0:
        return tuple(c + (1 - c) * amount for c in colour)
    return tuple(c * (1 + amount) for c in colour)


def sky_and_water(level_name, env, variation):
    """The level's own sky and water materials, the environment's colours a little lighter or
    darker; returns their resource paths and the fog colour that goes with them."""
    top, horizon, bottom, sun = (shade(c, variation) for c in env.sky)
    water, deep = (shade(c, variation) for c in env.water)
    sky = material("Environments/Sky/" + level_name + "Sky", horizon, kind="Sky",
                   skyTop=list(top) + [1], skyHorizon=list(horizon) + [1],
                   skyBottom=list(bottom) + [1], sunColor=list(sun) + [1], sunSize=0.04)
    sea = material("Environments/Water/" + level_name + "Water", water, kind="Water",
                   deepColor=list(deep) + [1], waveHeight=0.08, waveLength=3.5, waveSpeed=0.7)
    fog = [round(c, 3) for c in shade(env.fog, variation)] + [1]
    return sky, sea, fog
