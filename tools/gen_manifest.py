#!/usr/bin/env python3
"""Writes res/manifest.json and res/sections.json from one resource table.

Each row names a resource, its kind, its file and the sections that list it.
Names are the game's exact names; section names are written in upper case,
because the game upper-cases a section name before looking it up. Several
names may share one file.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py (after the texture and model generators, whose
files this checks).
"""
import json
from pathlib import Path

# Sections in the order they appear in the file.
SECTIONS = ["GLOBAL", "SQUAREFACTORY", "HEXFACTORY", "SPIRALFACTORY", "FIRSTPERSON"]

# (kind, name, file, sections)
RESOURCES = [
    # Post-processing, transitions and outlines.
    ("texture", "warp_displace", "res/textures/warp_displace.png", ["GLOBAL"]),
    ("texture", "displace", "res/textures/displace.png", ["GLOBAL"]),
    ("texture", "noisePattern", "res/textures/noisePattern.png", ["GLOBAL"]),
    ("texture", "scanline", "res/textures/scanline.png", ["GLOBAL"]),
    ("texture", "outline_mask", "res/textures/outline_mask.png", ["GLOBAL"]),
    ("texture", "blank_texture", "res/textures/blank_texture.png", ["GLOBAL"]),
    ("texture", "loading_displace", "res/textures/loading_displace.png", ["GLOBAL"]),
    ("texture", "menu_displace", "res/textures/menu_displace.png", ["GLOBAL"]),
    ("texture", "pause_displace", "res/textures/pause_displace.png", ["GLOBAL"]),
    ("texture", "credits_displace", "res/textures/credits_displace.png", ["GLOBAL"]),
    ("texture", "orq_logo", "res/textures/orq_logo.png", ["GLOBAL"]),
    ("texture", "brindle_wick_bg", "res/textures/brindle_wick_bg.png", ["GLOBAL"]),
    ("texture", "brindle_wick_clouds", "res/textures/brindle_wick_clouds.png", ["GLOBAL"]),
    ("texture", "brindle_wick_mountains", "res/textures/brindle_wick_mountains.png", ["GLOBAL"]),
    ("texture", "brindle_wick_trees", "res/textures/brindle_wick_trees.png", ["GLOBAL"]),
    ("texture", "brindle_wick_left", "res/textures/brindle_wick_left.png", ["GLOBAL"]),
    ("texture", "brindle_wick_right", "res/textures/brindle_wick_right.png", ["GLOBAL"]),
    ("texture", "brindle_wick_title", "res/textures/brindle_wick_title.png", ["GLOBAL"]),
    ("texture", "brindle_wick_burst", "res/textures/brindle_wick_burst.png", ["GLOBAL"]),
    ("texture", "credits_title", "res/textures/credits_title.png", ["GLOBAL"]),
    ("texture", "legal", "res/textures/legal.png", ["GLOBAL"]),
    ("texture", "brindlewick_credits", "res/textures/brindlewick_credits.png", ["GLOBAL"]),
    # Widgets, dialogs and control prompts: measured when they are built.
    ("texture", "toggle_circle", "res/textures/toggle_circle.png", ["GLOBAL"]),
    ("texture", "toggle_dot", "res/textures/toggle_dot.png", ["GLOBAL"]),
    ("texture", "slider_rail", "res/textures/slider_rail.png", ["GLOBAL"]),
    ("texture", "slider_bar", "res/textures/slider_bar.png", ["GLOBAL"]),
    ("texture", "mainmenubutton_fill", "res/textures/mainmenubutton_fill.png", ["GLOBAL"]),
    ("texture", "mainmenubutton_frame", "res/textures/mainmenubutton_frame.png", ["GLOBAL"]),
    ("texture", "confirm_icon", "res/textures/confirm_icon.png", ["GLOBAL"]),
    ("texture", "deny_icon", "res/textures/deny_icon.png", ["GLOBAL"]),
    ("texture", "revisit_icon", "res/textures/revisit_icon.png", ["GLOBAL"]),
    ("texture", "back_icon", "res/textures/back_icon.png", ["GLOBAL"]),
    ("texture", "back_icon_xbone", "res/textures/back_icon_xbone.png", ["GLOBAL"]),
    ("texture", "fps_move_icon", "res/textures/fps_move_icon.png", ["GLOBAL"]),
    ("texture", "fps_move_icon_xbone", "res/textures/fps_move_icon_xbone.png", ["GLOBAL"]),
    ("texture", "fps_look_icon", "res/textures/fps_look_icon.png", ["GLOBAL"]),
    ("texture", "fps_look_icon_xbone", "res/textures/fps_look_icon_xbone.png", ["GLOBAL"]),
    ("texture", "rainbow", "res/textures/rainbow.png", ["SPIRALFACTORY"]),
    ("texture", "tree_texture", "res/textures/tree_texture.png", ["SQUAREFACTORY", "HEXFACTORY"]),
    ("texture", "forest_ground_texture", "res/textures/forest_ground_texture.png", ["SQUAREFACTORY"]),
    # Environment maps: one 4 x 3 cross image each.
    ("cubemap", "unifiedCube", "res/cubemaps/unifiedCube.png", ["GLOBAL"]),
    ("cubemap", "blurredCube", "res/cubemaps/blurredCube.png", ["GLOBAL"]),
    ("cubemap", "nightCube", "res/cubemaps/nightCube.png", ["GLOBAL"]),
    # Engine models.
    ("model", "lightCube", "res/models/lightCube.obj", ["GLOBAL"]),
    ("model", "centeredCube", "res/models/centeredCube.obj", ["GLOBAL"]),
    ("model", "cube", "res/models/cube.obj", ["GLOBAL"]),
    ("model", "pathArrow", "res/models/pathArrow.obj", ["GLOBAL"]),
    ("model", "pathCube", "res/models/pathCube.obj", ["GLOBAL"]),
    ("model", "fpsTest", "res/models/fpsTest.obj", ["GLOBAL"]),
    # Factory sections; the rest of their content comes with the levels.
    ("model", "hexRing", "res/models/hexRing.obj", ["HEXFACTORY"]),
    ("model", "rockChunk0", "res/models/rockChunk0.obj", ["HEXFACTORY"]),
    ("model", "spiral_debris", "res/models/spiral_debris.obj", ["SPIRALFACTORY"]),
    # Collision outlines of the first-person area; the spiral factory's
    # section carries all of it.
    ("model", "plateau_walls_outer", "res/models/plateau_walls_outer.obj", ["SPIRALFACTORY", "FIRSTPERSON"]),
    # The tape worlds of FACTORY0, loaded with its section.
    ("model", "tree", "res/models/tree.obj", ["SQUAREFACTORY", "HEXFACTORY"]),
    ("model", "forest_ground", "res/models/forest_ground.obj", ["SQUAREFACTORY"]),
]

KINDS = {"texture": ("textures", "textureItems"),
         "model": ("models", "modelItems"),
         "cubemap": ("cubemaps", "cubemapItems")}


def build():
    manifest = {"textures": [], "models": [], "cubemaps": []}
    sections = {name: {"name": name, "textureItems": [], "modelItems": [], "cubemapItems": []}
                for name in SECTIONS}
    seen = set()
    for kind, name, path, listed_in in RESOURCES:
        if name in seen:
            raise SystemExit(f"gen_manifest: {name} is named twice")
        seen.add(name)
        if not Path(path).is_file():
            raise SystemExit(f"gen_manifest: {name}: {path} does not exist; run the generators first")
        member, items = KINDS[kind]
        manifest[member].append({"name": name, "path": path})
        for section in listed_in:
            if section not in sections:
                raise SystemExit(f"gen_manifest: {name} lists an unknown section {section}")
            sections[section][items].append(name)
    return manifest, {"sections": [sections[name] for name in SECTIONS]}


def main():
    manifest, sections = build()
    for path, content in (("res/manifest.json", manifest), ("res/sections.json", sections)):
        Path(path).write_text(json.dumps(content, indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
