#!/usr/bin/env python3
"""Writes the camera paths of the ending under res/json/ending/.

A path is a list of keyframes: a camera position, the direction it looks
along (here aimed at a focus point), an up vector, the speed on the segment
that starts there, and whether the player may look around. Scene files name
a path with its ".json", relative to res/json/.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py.
"""
import json
from pathlib import Path


# The ending's paths are made with its scenes (tools/gen_ending.py), whose
# places they follow.
from gen_ending import PATHS  # noqa: E402


def main():
    for name, frames in PATHS.items():
        if len(frames) < 2 or any(f["speed"] <= 0 for f in frames):
            raise SystemExit(f"gen_camera_paths: {name} needs two keyframes and speeds above 0")
        path = Path("res/json") / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps({"cameraPath": frames}, indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
