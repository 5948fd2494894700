#!/usr/bin/env python3
"""Writes the factory files under res/json/factories/ (lower-case names, as
the game opens them).

A factory's exterior is seen from an orbit of radius 600 around (0, 0, 600),
so "rootPosition" is that centre and its building the last "objects" entry:
the ports hang on it and stand in its frame. Up is -y outside. Port "x",
"y", "z" place the port in the building's frame; "destinationRoom" counts in
"rooms", so the room order is fixed.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py.
"""
import json
import math
from pathlib import Path

FACTORY_DIR = Path("res/json/factories")
MUSIC_DIR = Path("res/audio/music")


def side_normals(count):
    """count sides facing round the orbit, the first along +x; exact axes
    stay exact."""
    normals = []
    for i in range(count):
        a = 2 * math.pi * i / count
        normals.append([round(math.cos(a), 4) + 0.0, 0, round(math.sin(a), 4) + 0.0])
    return normals


def port(kind, port_id, normals, side, apothem, y, room, door_id, **keys):
    """A port on a side's face, just outside the building."""
    nx, _, nz = normals[side]
    record = {"type": kind, "id": port_id, "x": round((apothem + 1) * nx, 3), "y": y, "z": round((apothem + 1) * nz, 3),
              "destinationRoom": room, "destinationDoor": door_id, "normal": side, "scale": 2.0}
    record.update(keys)
    return record


def hex_port(kind, port_id, normals, side, apothem, y, room, door_id, scale=2.0):
    """A hexagonal port on a side's face. The game turns a hexagonal port's
    file position, scaled, by the look-at matrix toward its normal (a view
    matrix: rows s, u, -f), so the file holds the place on the face turned
    back by that matrix and divided by the scale; and since the look-at
    turns the port's own +x away from its side, "overrideRotation" turns it
    back to face out."""
    f = normals[side]
    s = [-f[2], 0.0, f[0]]
    u = [0.0, 1.0, 0.0]
    back = [-f[0], 0.0, -f[2]]
    place = [(apothem + 1) * f[0], y, (apothem + 1) * f[2]]
    local = [sum(row[i] * place[j] for j, row in enumerate((s, u, back))) / scale for i in range(3)]
    facing = [sum(row[i] * f[j] for j, row in enumerate((s, u, back))) for i in range(3)]
    turn = math.atan2(-facing[2], facing[0])
    return {"type": kind, "id": port_id, "x": round(local[0], 3) + 0.0, "y": round(local[1], 3) + 0.0,
            "z": round(local[2], 3) + 0.0, "destinationRoom": room, "destinationDoor": door_id, "normal": side,
            "scale": scale, "overrideRotation": [0.0, round(turn, 6) + 0.0, 0.0]}


def track_seconds(name):
    """The length of res/audio/music/<name>.ogg in seconds, from its last
    page's granule position and the rate of its identification header, so
    that "musicLength" follows the track gen_audio.py wrote."""
    data = (MUSIC_DIR / (name + ".ogg")).read_bytes()
    header = data.find(b"\x01vorbis")
    last = data.rfind(b"OggS")
    if header < 0 or last < 0:
        raise SystemExit(f"gen_factories: {name}.ogg is no Vorbis stream; run tools/gen_audio.py first")
    rate = int.from_bytes(data[header + 12:header + 16], "little")
    samples = int.from_bytes(data[last + 6:last + 14], "little")
    return round(samples / rate, 3)


# The exterior's music state of each label and its track, whose file gives
# "musicLength" (the rooms carry their own interior music).
MUSIC = {
    "FACTORY0": ("MUSIC_EXTERIOR", "SquareExterior"),
    "FACTORY1": ("MUSIC_TRIANGLEEXTERIOR", "TriangleExterior"),
    "FACTORY2": ("MUSIC_HEXEXTERIOR", "HexExterior"),
    "FACTORY3": ("MUSIC_CYLINDEREXTERIOR", "CylinderExterior"),
    "FACTORY4": ("MUSIC_SPIRALEXTERIOR", "SpiralExterior"),
}


def lights(ambient, sun, warm, cool):
    """One ambient, one directional and two point lights round the orbit's
    centre: the common rig of every exterior, tinted per factory."""
    return [
        {"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": ambient},
        {"type": "DIRECTIONAL_LIGHT", "intensity": 0.9, "color": sun, "direction": [0.6, -0.5, 0.3]},
        {"type": "POINT_LIGHT", "id": 1, "position": [320.0, 0.0, 600.0], "radius": 400.0, "intensity": 0.6,
         "color": warm},
        {"type": "POINT_LIGHT", "id": 2, "position": [0.0, -250.0, 600.0], "radius": 400.0, "intensity": 0.4,
         "color": cool},
    ]


DUST = [{"name": "dust", "position": [0.0, 0.0, 600.0], "stream": True}]


def building(model, colour):
    """The building, always the last object: the ports hang on it, in its
    frame, so it keeps the identity transform."""
    return {"name": "ENTITY3D", "model": model, "color": colour, "position": [0.0, 0.0, 0.0]}


def factory(label, section, background, sides, rooms, ports, objects, rig):
    return {
        "label": label,
        "section": section,
        "music": MUSIC[label][0],
        # Read when written: gen_content.py writes the tracks after importing
        # this module.
        "musicLength": None,
        "normalOffset": 0.0,
        "backgroundColor": background,
        "normals": sides,
        "rooms": rooms,
        "ports": ports,
        "rootPosition": [0.0, 0.0, 600.0],
        "rootScale": [1.0, 1.0, 1.0],
        "objects": objects,
        "lights": rig,
        "emitters": DUST,
    }


TRIANGLE_SIDES = side_normals(3)
HEX_SIDES = side_normals(6)
CYLINDER_SIDES = side_normals(18)
SPIRAL_SIDES = side_normals(8)

SQUARE_FACTORY = factory(
    "FACTORY0", "squareFactory", [150, 190, 222], [[1, 0, 0], [0, 0, -1], [-1, 0, 0], [0, 0, 1]],
    ["room_factory0_a3", "room_factory0_b0", "room_factory0_c1", "room_factory0_c2", "room_factory0_c3",
     "room_factory0_c4", "room_factory0_c0_b"],
    [
        {"type": "DOOR", "id": 0, "x": 151.0, "y": 60.0, "z": 0.0, "destinationRoom": 0, "destinationDoor": 0,
         "normal": 0, "scale": 2.0},
        {"type": "ROLL", "id": 1, "x": 40.0, "y": 64.0, "z": -151.0, "destinationRoom": 1, "destinationDoor": 2,
         "normal": 1, "scale": 2.0},
        {"type": "DOOR", "id": 2, "x": -151.0, "y": 60.0, "z": 0.0, "destinationRoom": 4, "destinationDoor": 3,
         "normal": 2, "scale": 2.0},
    ],
    [
        {"name": "TWINKLE_VOLUME", "position": [0.0, -150.0, 0.0], "width": 600.0, "height": 200.0,
         "depth": 600.0, "density": 0.0000002, "twinkleScale": 2.0},
        # Its grid is 2 x 1 and hangs toward -y: turned over for the
        # exterior's y-down view, turned to face the free view, made large
        # enough to see, and given a breeze that turns.
        {"name": "FLAG", "texture": "flag_stripes", "position": [150.0, -200.0, 100.0],
         "rotation": [0.0, 1.5708, 0.0], "scale": [50.0, -50.0, 50.0], "swayMagnitude": 0.02,
         "swayTurnSpeed": 2.0},
        {"name": "ENTITY3D", "model": "factory_square", "texture": "factory_square_texture",
         "position": [0.0, 0.0, 0.0]},
    ],
    lights([200, 210, 225], [255, 244, 220], [255, 220, 180], [200, 220, 255]))

TRIANGLE_FACTORY = factory(
    "FACTORY1", "triangleFactory", [214, 178, 140], TRIANGLE_SIDES,
    ["room_factory1_a0", "room_factory1_b1", "room_factory1_b2", "room_factory1_c0", "room_factory1_d0_b"],
    [port("DOOR", 0, TRIANGLE_SIDES, 0, 120.0, 60.0, 0, 0),
     port("ROLL", 1, TRIANGLE_SIDES, 2, 120.0, 64.0, 1, 2),
     port("DOOR", 2, TRIANGLE_SIDES, 1, 120.0, 60.0, 3, 2, final=True)],
    [
        # The still water first: the first object's rotation turns every
        # port and leans the view, and the cog's spin is its rotation.
        {"name": "EXTERIOR_WATERSURFACE", "dimension": [160.0, 30.0, 160.0], "position": [260.0, 100.0, -220.0]},
        {"name": "COG", "model": "gearLarge", "speed": 0.5, "position": [0.0, -130.0, 60.0],
         "scale": [0.5, 0.5, 0.5], "color": [110, 96, 84]},
        # A billboard takes no transform from the root: its position is in
        # the world, over the building at the root's (0, 0, 600). The
        # funnel's foot is 229 below the position, so it stands on the roof
        # (y -100) whichever side the view is on.
        {"name": "PLUME", "startOffset": 0.0, "position": [0.0, -330.0, 600.0]},
        # The door the outro opens on the first side, beside port 0: its
        # panels hang from the top of the gap (down is +y outside).
        {"name": "BLAST_DOOR", "id": 1, "state": False, "dimensionX": 30.0, "dimensionY": 40.0,
         "position": [121.0, 20.0, 90.0], "rotation": [0.0, 1.5708, 0.0], "color": [150, 150, 160]},
        building("factory_triangle", [180, 150, 120]),
    ],
    lights([210, 200, 185], [255, 236, 210], [255, 214, 170], [190, 210, 240]))

HEX_FACTORY = factory(
    "FACTORY2", "hexFactory", [196, 226, 170], HEX_SIDES,
    ["room_factory2_a0", "room_factory2_a2", "room_factory2_a6", "room_factory2_b3", "room_factory2_c3",
     "room_factory2_d2", "room_factory2_e2_b"],
    [hex_port("HEX_DOOR", 0, HEX_SIDES, 0, 150.0, 60.0, 0, 0),
     hex_port("HEX_ROLL", 1, HEX_SIDES, 2, 150.0, 64.0, 2, 2),
     hex_port("HEX_DOOR", 2, HEX_SIDES, 4, 150.0, 60.0, 5, 1)],
    # The building alone: the view hangs its hex rings on the first object.
    [building("factory_hex", [120, 140, 110])],
    lights([190, 215, 180], [250, 250, 225], [240, 225, 170], [180, 220, 200]))

CYLINDER_FACTORY = factory(
    "FACTORY3", "cylinderFactory", [230, 206, 120], CYLINDER_SIDES,
    ["room_factory3_a2", "room_factory3_b3", "room_factory3_c2", "room_factory3_d3", "room_factory3_e4",
     "room_factory3_d2_b"],
    [port("DOOR", 0, CYLINDER_SIDES, 0, 160.0, 60.0, 0, 0),
     port("ROLL", 1, CYLINDER_SIDES, 6, 160.0, 64.0, 2, 3),
     port("DOOR", 2, CYLINDER_SIDES, 12, 160.0, 60.0, 4, 1)],
    [
        {"name": "HORIZON_RING", "ortho": False, "baseScale": 1.0, "position": [0.0, 112.0, 0.0]},
        building("factory_cylinder", [150, 130, 90]),
    ],
    lights([225, 210, 170], [255, 240, 200], [255, 210, 150], [200, 210, 235]))

SPIRAL_FACTORY = factory(
    "FACTORY4", "spiralFactory", [40, 36, 52], SPIRAL_SIDES,
    ["room_factory4_a0", "room_factory4_a1", "room_factory4_a2", "room_factory4_b0", "room_factory4_b1",
     "room_factory4_b2", "room_factory4_c0", "room_factory4_d0"],
    [port("DOOR", 0, SPIRAL_SIDES, 0, 100.0, 0.0, 0, 0),
     port("ELEVATOR", 1, SPIRAL_SIDES, 2, 100.0, 0.0, 3, 3),
     port("DOOR", 2, SPIRAL_SIDES, 4, 100.0, -1446.5, 0, 1),
     port("ELEVATOR_B", 3, SPIRAL_SIDES, 6, 100.0, -1446.5, 6, 2),
     port("DOOR", 4, SPIRAL_SIDES, 1, 100.0, -2093.0, 4, 2)],
    [
        # First, and still: the first object's rotation turns every port,
        # and the emitter frame turns with the camera. A band of light runs
        # round a collar wide enough to clear the tower, just under the
        # turning section (y -390..-90) and over the lowest ports' frames
        # (up to y -48): the view resting on those ports shows y -360..360,
        # and nothing else rests between them and the upper ports' views.
        {"name": "SCANOBJECT", "model": "hexRing", "position": [0.0, -60.0, 0.0], "scale": [150.0, 150.0, 150.0],
         "color": [70, 64, 96],
         "speed": 0.2, "spread": 40.0, "repeat": 1.0, "falloff": 1.0, "scanColor": [140, 200, 255, 160],
         "direction": [0.0, -1.0, 0.0]},
        {"name": "EMITTER_FRAME", "spread": 40.0, "position": [0.0, -600.0, 0.0]},
        # The tower's set dressing fixes its own models once built. The
        # turning section rings the building just above the lowest ports,
        # whole in the view that rests on them; the crown sits on the
        # building's top, clear of port 4 below it; the debris ring turns
        # round the axis between the sections.
        {"name": "ROTATING_SPIRAL_SECTION", "position": [0.0, -140.0, 0.0]},
        {"name": "PULSAR_SPIRAL_SECTION", "position": [0.0, -900.0, 0.0]},
        {"name": "SPIRAL_PULSAR", "position": [130.0, -1200.0, 0.0]},
        {"name": "SPIRAL_TOP_SECTION", "position": [0.0, -2260.0, 0.0]},
        {"name": "ROTATINGDEBRIS", "model": "spiral_debris", "speed": 0.3, "position": [0.0, -600.0, 0.0],
         "color": [90, 84, 110]},
        # Identity transform: a port's y is its height in the world.
        building("factory_spiral", [120, 110, 140]),
    ],
    lights([120, 115, 150], [220, 215, 255], [255, 180, 140], [150, 170, 255]))

FACTORIES = {
    "squarefactory": SQUARE_FACTORY,
    "trianglefactory": TRIANGLE_FACTORY,
    "hexfactory": HEX_FACTORY,
    "cylinderfactory": CYLINDER_FACTORY,
    "spiralfactory": SPIRAL_FACTORY,
}


def main():
    FACTORY_DIR.mkdir(parents=True, exist_ok=True)
    for name, factory in FACTORIES.items():
        factory["musicLength"] = track_seconds(MUSIC[factory["label"]][1])
        path = FACTORY_DIR / (name + ".json")
        path.write_text(json.dumps(factory, indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
