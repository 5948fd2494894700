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
        {"name": "FLAG", "position": [120.0, -210.0, 120.0]},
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

FACTORIES = {
    "squarefactory": SQUARE_FACTORY,
}


def main():
    FACTORY_DIR.mkdir(parents=True, exist_ok=True)
    for name, factory in FACTORIES.items():
        path = FACTORY_DIR / (name + ".json")
        path.write_text(json.dumps(factory, indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
