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

SQUARE_FACTORY = {
    "label": "FACTORY0",
    "section": "squareFactory",
    "music": "MUSIC_EXTERIOR",
    "musicLength": 16.0,
    "normalOffset": 0.0,
    "backgroundColor": [150, 190, 222],
    "normals": [[1, 0, 0], [0, 0, -1], [-1, 0, 0], [0, 0, 1]],
    "rooms": ["room_factory0_a3", "room_factory0_b0", "room_factory0_c1", "room_factory0_c2",
              "room_factory0_c3", "room_factory0_c4", "room_factory0_c0_b"],
    "ports": [
        {"type": "DOOR", "id": 0, "x": 151.0, "y": 60.0, "z": 0.0, "destinationRoom": 0, "destinationDoor": 0,
         "normal": 0, "scale": 2.0},
        {"type": "ROLL", "id": 1, "x": 40.0, "y": 64.0, "z": -151.0, "destinationRoom": 1, "destinationDoor": 2,
         "normal": 1, "scale": 2.0},
        {"type": "DOOR", "id": 2, "x": -151.0, "y": 60.0, "z": 0.0, "destinationRoom": 4, "destinationDoor": 3,
         "normal": 2, "scale": 2.0},
    ],
    "rootPosition": [0.0, 0.0, 600.0],
    "rootScale": [1.0, 1.0, 1.0],
    "objects": [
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
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": [200, 210, 225]},
        {"type": "DIRECTIONAL_LIGHT", "intensity": 0.9, "color": [255, 244, 220], "direction": [0.6, -0.5, 0.3]},
        {"type": "POINT_LIGHT", "id": 1, "position": [320.0, 0.0, 600.0], "radius": 400.0, "intensity": 0.6,
         "color": [255, 220, 180]},
        {"type": "POINT_LIGHT", "id": 2, "position": [0.0, -250.0, 600.0], "radius": 400.0, "intensity": 0.4,
         "color": [200, 220, 255]},
    ],
    "emitters": [
        {"name": "dust", "position": [0.0, 0.0, 600.0], "stream": True},
    ],
}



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


def grown_factory(label, section, music, background, sides, apothem, rooms, ports, model, lights_colour):
    """A factory of the later levels: its building (a prism of its sides)
    as the only object, the common lights and the dust emitter."""
    return {
        "label": label,
        "section": section,
        "music": music,
        "musicLength": 16.0,
        "normalOffset": 0.0,
        "backgroundColor": background,
        "normals": sides,
        "rooms": rooms,
        "ports": ports,
        "rootPosition": [0.0, 0.0, 600.0],
        "rootScale": [1.0, 1.0, 1.0],
        "objects": [{"name": "ENTITY3D", "model": model, "color": lights_colour, "position": [0.0, 0.0, 0.0]}],
        "lights": SQUARE_FACTORY["lights"],
        "emitters": SQUARE_FACTORY["emitters"],
    }


TRIANGLE_SIDES = side_normals(3)
HEX_SIDES = side_normals(6)
CYLINDER_SIDES = side_normals(18)
SPIRAL_SIDES = side_normals(8)

TRIANGLE_FACTORY = grown_factory(
    "FACTORY1", "triangleFactory", "MUSIC_TRIANGLEEXTERIOR", [214, 178, 140], TRIANGLE_SIDES, 120.0,
    ["room_factory1_a0", "room_factory1_b1", "room_factory1_b2", "room_factory1_c0", "room_factory1_d0_b"],
    [port("DOOR", 0, TRIANGLE_SIDES, 0, 120.0, 60.0, 0, 0),
     port("ROLL", 1, TRIANGLE_SIDES, 2, 120.0, 64.0, 1, 2),
     port("DOOR", 2, TRIANGLE_SIDES, 1, 120.0, 60.0, 3, 2, final=True)],
    "factory_triangle", [180, 150, 120])

HEX_FACTORY = grown_factory(
    "FACTORY2", "hexFactory", "MUSIC_HEXEXTERIOR", [196, 226, 170], HEX_SIDES, 150.0,
    ["room_factory2_a0", "room_factory2_a2", "room_factory2_a6", "room_factory2_b3", "room_factory2_c3",
     "room_factory2_d2", "room_factory2_e2_b"],
    [port("HEX_DOOR", 0, HEX_SIDES, 0, 150.0, 60.0, 0, 0),
     port("HEX_ROLL", 1, HEX_SIDES, 2, 150.0, 64.0, 2, 2),
     port("HEX_DOOR", 2, HEX_SIDES, 4, 150.0, 60.0, 5, 1)],
    "factory_hex", [120, 140, 110])

CYLINDER_FACTORY = grown_factory(
    "FACTORY3", "cylinderFactory", "MUSIC_CYLINDEREXTERIOR", [230, 206, 120], CYLINDER_SIDES, 160.0,
    ["room_factory3_a2", "room_factory3_b3", "room_factory3_c2", "room_factory3_d3", "room_factory3_e4",
     "room_factory3_d2_b"],
    [port("DOOR", 0, CYLINDER_SIDES, 0, 160.0, 60.0, 0, 0),
     port("ROLL", 1, CYLINDER_SIDES, 6, 160.0, 64.0, 2, 3),
     port("DOOR", 2, CYLINDER_SIDES, 12, 160.0, 60.0, 4, 1)],
    "factory_cylinder", [150, 130, 90])

SPIRAL_FACTORY = grown_factory(
    "FACTORY4", "spiralFactory", "MUSIC_SPIRALEXTERIOR", [40, 36, 52], SPIRAL_SIDES, 100.0,
    ["room_factory4_a0", "room_factory4_a1", "room_factory4_a2", "room_factory4_b0", "room_factory4_b1",
     "room_factory4_b2", "room_factory4_c0", "room_factory4_d0"],
    [port("DOOR", 0, SPIRAL_SIDES, 0, 100.0, 0.0, 0, 0),
     port("ELEVATOR", 1, SPIRAL_SIDES, 2, 100.0, 0.0, 3, 3),
     port("DOOR", 2, SPIRAL_SIDES, 4, 100.0, -1446.5, 0, 1),
     port("ELEVATOR_B", 3, SPIRAL_SIDES, 6, 100.0, -1446.5, 6, 2),
     port("DOOR", 4, SPIRAL_SIDES, 1, 100.0, -2093.0, 4, 2)],
    "factory_spiral", [120, 110, 140])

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
        path = FACTORY_DIR / (name + ".json")
        path.write_text(json.dumps(factory, indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
