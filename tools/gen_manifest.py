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
SECTIONS = ["GLOBAL", "SQUAREFACTORY", "TRIANGLEFACTORY", "HEXFACTORY", "CYLINDERFACTORY", "SPIRALFACTORY",
            "FIRSTPERSON", "BETWEEN"]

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
    # The in-world prompts, with their controller pictures.
    *[("texture", f"{icon}{pad}", f"res/textures/{icon}{pad}.png", ["GLOBAL"])
      for icon in ("exit_tape_icon", "tape_collection_icon", "factory_icon", "inventory_icon", "between_icon",
                   "map_open_icon")
      for pad in ("", "_xbone")],
    ("texture", "rainbow", "res/textures/rainbow.png", ["SPIRALFACTORY"]),
    ("texture", "tree_texture", "res/textures/tree_texture.png", ["SQUAREFACTORY", "HEXFACTORY"]),
    ("texture", "forest_ground_texture", "res/textures/forest_ground_texture.png", ["SQUAREFACTORY", "HEXFACTORY"]),
    # The shells of the factory rooms (tools/gen_rooms.py).
    ("texture", "wall_panel", "res/textures/wall_panel.png", ["GLOBAL"]),
    ("texture", "floor_plate", "res/textures/floor_plate.png", ["GLOBAL"]),
    ("texture", "back_plate", "res/textures/back_plate.png", ["GLOBAL"]),
    ("texture", "back_plate_nrm", "res/textures/back_plate_nrm.png", ["GLOBAL"]),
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
    ("model", "unitSphere", "res/models/unitSphere.obj", ["GLOBAL"]),
    # Doors and their handles; outlines share their frame's file.
    ("texture", "interior_door", "res/textures/interior_door.png", ["GLOBAL"]),
    ("texture", "interior_door_AO", "res/textures/interior_door_AO.png", ["GLOBAL"]),
    ("texture", "interior_door_spec", "res/textures/interior_door_spec.png", ["GLOBAL"]),
    ("texture", "rollupDoor_texture", "res/textures/rollupDoor_texture.png", ["GLOBAL"]),
    ("texture", "heavyDoor_frame_texture", "res/textures/heavyDoor_frame_texture.png", ["GLOBAL"]),
    ("texture", "heavyDoor_door_texture", "res/textures/heavyDoor_door_texture.png", ["GLOBAL"]),
    ("texture", "heavyDoor_flap_texture", "res/textures/heavyDoor_flap_texture.png", ["GLOBAL"]),
    ("texture", "heavyDoor_bar_texture", "res/textures/heavyDoor_bar_texture.png", ["GLOBAL"]),
    ("texture", "elevator_frame_texture", "res/textures/elevator_frame_texture.png", ["GLOBAL"]),
    ("texture", "elevator_frame_gloss", "res/textures/elevator_frame_gloss.png", ["GLOBAL"]),
    ("texture", "sewerGrateTexture", "res/textures/sewerGrateTexture.png", ["GLOBAL"]),
    ("model", "doorFrame", "res/models/doorFrame.obj", ["GLOBAL"]),
    ("model", "doorFrameAO", "res/models/doorFrameAO.obj", ["GLOBAL"]),
    ("model", "doorPanel", "res/models/doorPanel.obj", ["GLOBAL"]),
    ("model", "doorBlackout", "res/models/doorBlackout.obj", ["GLOBAL"]),
    ("model", "rollupFrame", "res/models/rollupFrame.obj", ["GLOBAL"]),
    ("model", "rollupDoor", "res/models/rollupDoor.obj", ["GLOBAL"]),
    ("model", "heavyDoor_frame", "res/models/heavyDoor_frame.obj", ["GLOBAL"]),
    ("model", "heavyDoor_door", "res/models/heavyDoor_door.obj", ["GLOBAL"]),
    ("model", "heavyDoor_flap", "res/models/heavyDoor_flap.obj", ["GLOBAL"]),
    ("model", "heavyDoor_bar", "res/models/heavyDoor_bar.obj", ["GLOBAL"]),
    ("model", "wallVentDoor", "res/models/wallVentDoor.obj", ["GLOBAL"]),
    ("model", "elevator_frame", "res/models/elevator_frame.obj", ["GLOBAL"]),
    ("model", "elevator_door", "res/models/elevator_door.obj", ["GLOBAL"]),
    ("model", "elevator_door_mirror", "res/models/elevator_door_mirror.obj", ["GLOBAL"]),
    ("model", "sewerGrate_noback", "res/models/sewerGrate_noback.obj", ["GLOBAL"]),
    ("model", "sewerBlackout", "res/models/sewerBlackout.obj", ["GLOBAL"]),
    ("model", "lever_handle_base", "res/models/lever_handle_base.obj", ["GLOBAL"]),
    ("model", "lever_handle", "res/models/lever_handle.obj", ["GLOBAL"]),
    ("model", "door_outline", "res/models/doorFrame.obj", ["GLOBAL"]),
    ("model", "rollPort_outline", "res/models/rollupFrame.obj", ["GLOBAL"]),
    ("model", "heavyDoor_outline", "res/models/heavyDoor_frame.obj", ["GLOBAL"]),
    ("model", "elevator_frame_outline", "res/models/elevator_frame.obj", ["GLOBAL"]),
    # Ports on the factories' outsides; outlines share their frame's file.
    ("texture", "portDoor_texture_", "res/textures/portDoor_texture_.png", ["GLOBAL"]),
    ("texture", "rollPortFrame_texture", "res/textures/rollPortFrame_texture.png", ["GLOBAL"]),
    ("texture", "spiral_elevator0_texture", "res/textures/spiral_elevator0_texture.png", ["GLOBAL"]),
    ("model", "portFrame", "res/models/portFrame.obj", ["GLOBAL"]),
    ("model", "portFrame_outline", "res/models/portFrame.obj", ["GLOBAL"]),
    ("model", "portDoor", "res/models/portDoor.obj", ["GLOBAL"]),
    ("model", "portWheel", "res/models/portWheel.obj", ["GLOBAL"]),
    ("model", "rollPortFrame", "res/models/rollPortFrame.obj", ["GLOBAL"]),
    ("model", "rollPortFrame_outline", "res/models/rollPortFrame.obj", ["GLOBAL"]),
    ("model", "rollPortDoor", "res/models/rollPortDoor.obj", ["GLOBAL"]),
    ("model", "spiral_elevatorFrame0", "res/models/spiral_elevatorFrame0.obj", ["GLOBAL"]),
    ("model", "spiral_elevatorFrame1", "res/models/spiral_elevatorFrame1.obj", ["GLOBAL"]),
    ("model", "spiral_elevatorCage0", "res/models/spiral_elevatorCage0.obj", ["GLOBAL"]),
    # The tape worlds' panels, drawn with the shapes the game already has.
    ("model", "plane", "res/models/plane.obj", ["GLOBAL"]),
    ("texture", "orientation_countdown1", "res/textures/orientation_countdown1.png", ["HEXFACTORY"]),
    ("texture", "orientation_countdown2", "res/textures/orientation_countdown2.png", ["HEXFACTORY"]),
    ("texture", "orientation_countdown3", "res/textures/orientation_countdown3.png", ["HEXFACTORY"]),
    ("texture", "orientation_slide0", "res/textures/orientation_slide0.png", ["HEXFACTORY"]),
    ("texture", "orientation_slide1", "res/textures/orientation_slide1.png", ["HEXFACTORY"]),
    ("texture", "orientation_slide2", "res/textures/orientation_slide2.png", ["HEXFACTORY"]),
    ("texture", "orientation_slide3", "res/textures/orientation_slide3.png", ["HEXFACTORY"]),
    ("texture", "orientation_slide4", "res/textures/orientation_slide4.png", ["HEXFACTORY"]),
    ("texture", "orientation_slide5", "res/textures/orientation_slide5.png", ["HEXFACTORY"]),
    ("texture", "orientation_slide6", "res/textures/orientation_slide6.png", ["HEXFACTORY"]),
    # The square factory's building.
    ("model", "factory_square", "res/models/factory_square.obj", ["SQUAREFACTORY"]),
    ("texture", "factory_square_texture", "res/textures/factory_square_texture.png", ["SQUAREFACTORY"]),
    # Factory sections; the rest of their content comes with the levels.
    ("model", "hexRing", "res/models/hexRing.obj", ["HEXFACTORY"]),
    ("model", "factory_triangle", "res/models/factory_triangle.obj", ["TRIANGLEFACTORY"]),
    ("model", "factory_hex", "res/models/factory_hex.obj", ["HEXFACTORY"]),
    ("model", "factory_cylinder", "res/models/factory_cylinder.obj", ["CYLINDERFACTORY"]),
    ("model", "factory_spiral", "res/models/factory_spiral.obj", ["SPIRALFACTORY"]),
    ("model", "rect_cloud", "res/models/rect_cloud.obj", ["SQUAREFACTORY"]),
    ("model", "polyCloud", "res/models/polyCloud.obj", ["TRIANGLEFACTORY"]),
    ("model", "rockChunk0", "res/models/rockChunk0.obj", ["HEXFACTORY", "BETWEEN"]),
    ("model", "rockChunk1", "res/models/rockChunk1.obj", ["HEXFACTORY"]),
    ("model", "rockChunk2", "res/models/rockChunk2.obj", ["HEXFACTORY"]),
    ("model", "spiral_debris", "res/models/spiral_debris.obj", ["SPIRALFACTORY"]),
    ("model", "betaCross", "res/models/betaCross.obj", ["SPIRALFACTORY"]),
    # The spiral tower's sections, pulsars and their textures.
    *[("model", name, f"res/models/{name}.obj", ["SPIRALFACTORY"])
      for name in ("spiral_section1", "spiral_section2", "spiral_section3", "spiral_section2_greebles",
                   "spiral_section3_greebles", "spiral_lightbar", "spiral_pulsar", "spiral_pulsar_core",
                   "spiral_pulsar_flange")],
    *[("texture", name, f"res/textures/{name}.png", ["SPIRALFACTORY"])
      for name in ("spiral_section1_texture", "spiral_section2_texture", "spiral_section3_texture",
                   "spiral_section1_gloss", "spiral_section2_gloss", "spiral_section3_gloss",
                   "spiral_pulsar_texture")],
    # Collision outlines of the first-person area; the spiral factory's
    # section carries all of it.
    ("model", "plateau_walls_outer", "res/models/plateau_walls_outer.obj", ["SPIRALFACTORY", "FIRSTPERSON"]),
    ("model", "plateau_terrain", "res/models/plateau_terrain.obj", ["SPIRALFACTORY", "FIRSTPERSON"]),
    ("model", "plateau_wall_court", "res/models/plateau_wall_court.obj", ["SPIRALFACTORY", "FIRSTPERSON"]),
    ("model", "plateau_plinths", "res/models/plateau_plinths.obj", ["SPIRALFACTORY", "FIRSTPERSON"]),
    ("model", "plateau_bigdoor_block", "res/models/plateau_bigdoor_block.obj", ["SPIRALFACTORY", "FIRSTPERSON"]),
    ("model", "endingSkytube", "res/models/endingSkytube.obj", ["SPIRALFACTORY", "FIRSTPERSON"]),
    ("texture", "plateau_ground_texture", "res/textures/plateau_ground_texture.png", ["SPIRALFACTORY", "FIRSTPERSON"]),
    # The tape worlds of FACTORY0, loaded with its section.
    ("model", "tree", "res/models/tree.obj", ["SQUAREFACTORY", "HEXFACTORY"]),
    ("model", "forest_ground", "res/models/forest_ground.obj", ["SQUAREFACTORY", "HEXFACTORY"]),
    ("model", "road", "res/models/road.obj", ["SQUAREFACTORY"]),
    ("texture", "roadTexture", "res/textures/roadTexture.png", ["SQUAREFACTORY"]),
    ("texture", "world_ground_texture", "res/textures/world_ground_texture.png", ["GLOBAL"]),
    ("model", "cliff", "res/models/cliff.obj", ["CYLINDERFACTORY"]),
    # The wall fan of the cylinder factory's c2.
    ("model", "fanFrame", "res/models/fanFrame.obj", ["CYLINDERFACTORY"]),
    ("model", "fanBlades", "res/models/fanBlades.obj", ["CYLINDERFACTORY"]),
    # The band of the horizon rings and the metaball backdrops (the cylinder
    # factory's exterior, the tundra and beta worlds).
    ("model", "horizon_ring", "res/models/horizon_ring.obj", ["SQUAREFACTORY", "CYLINDERFACTORY", "SPIRALFACTORY"]),
    ("texture", "metaballMask", "res/textures/metaballMask.png", ["CYLINDERFACTORY", "SPIRALFACTORY"]),
    # Nature: the birds' dart, the cloth kinds' and the vines' textures.
    ("model", "pyr", "res/models/pyr.obj", ["GLOBAL"]),
    ("texture", "windsock", "res/textures/windsock.png", ["TRIANGLEFACTORY"]),
    ("texture", "spiderweb", "res/textures/spiderweb.png", ["CYLINDERFACTORY"]),
    ("texture", "vine_texture", "res/textures/vine_texture.png", ["HEXFACTORY"]),
    ("texture", "vine_leaf", "res/textures/vine_leaf.png", ["HEXFACTORY"]),
    # Leaves, grass, wheat and geese of the first two factories' worlds.
    ("texture", "leaf", "res/textures/leaf.png", ["SQUAREFACTORY", "TRIANGLEFACTORY"]),
    ("texture", "leafPlane", "res/textures/leafPlane.png", ["SQUAREFACTORY"]),
    ("texture", "grass_texture", "res/textures/grass_texture.png", ["TRIANGLEFACTORY"]),
    ("texture", "blank_leaf", "res/textures/blank_leaf.png", ["TRIANGLEFACTORY"]),
    ("texture", "leaf_gobo", "res/textures/leaf_gobo.png", ["TRIANGLEFACTORY"]),
    *[("model", name, f"res/models/{name}.obj", ["TRIANGLEFACTORY"])
      for name in ("grass", "wheat", "leafGobo", "goose_body", "goose_neck", "goose_feet", "goose_leftwing",
                   "goose_rightwing")],
    ("model", "bannerDisplay", "res/models/bannerDisplay.obj", ["TRIANGLEFACTORY"]),
    # Items; outlines share their model's file.
    ("texture", "gem_texture", "res/textures/gem_texture.png", ["GLOBAL"]),
    ("texture", "lens_texture", "res/textures/lens_texture.png", ["GLOBAL"]),
    ("texture", "lens_displace", "res/textures/lens_displace.png", ["GLOBAL"]),
    ("model", "gem", "res/models/gem.obj", ["GLOBAL"]),
    ("model", "gem_outline", "res/models/gem.obj", ["GLOBAL"]),
    *[(kind, name + suffix, f"res/models/{name}.obj", ["GLOBAL"])
      for name in ("gearSmall", "gearMedium", "gearLarge") for kind, suffix in (("model", ""), ("model", "_outline"))],
    ("model", "lens", "res/models/lens.obj", ["GLOBAL"]),
    ("model", "lens_outline", "res/models/lens.obj", ["GLOBAL"]),
    ("model", "lightbulb_pickup", "res/models/lightbulb_pickup.obj", ["GLOBAL"]),
    ("model", "wrench", "res/models/wrench.obj", ["GLOBAL"]),
    ("model", "sphere", "res/models/sphere.obj", ["GLOBAL"]),
    # The main menu and the options screen.
    # Tapes and the deck.
    ("model", "cassette", "res/models/cassette.obj", ["GLOBAL"]),
    ("model", "cassette_outline", "res/models/cassette.obj", ["GLOBAL"]),
    *[("model", name, f"res/models/{name}.obj", ["GLOBAL"])
      for name in ("deck_base", "deck_spindle", "deck_tray", "deck_button", "deck_roller", "deck_light",
                   "deck_reset", "deck_vu")],
    *[("texture", name, f"res/textures/{name}.png", ["GLOBAL"])
      for name in ("deck_base_texture", "deck_spindle_texture", "deck_tray_texture", "deck_numbers", "vu",
                   "deck_wire_texture")],
    *[("texture", f"tape_{name}", f"res/textures/tape_{name}.png", ["GLOBAL"])
      for name in ("forest", "road", "coast", "arboretum", "field", "stream", "orientation", "train", "cave",
                   "mountain", "tundra", "ice", "alpha", "beta", "gamma", "druv")],
    *[("texture", f"letter_{i}", f"res/textures/letter_{i}.png", ["GLOBAL"]) for i in range(25)],
    ("texture", "overlay", "res/textures/overlay.png", ["GLOBAL"]),
    ("texture", "play_icon", "res/textures/play_icon.png", ["GLOBAL"]),
    ("texture", "continue_icon", "res/textures/continue_icon.png", ["GLOBAL"]),
    ("texture", "options_icon", "res/textures/options_icon.png", ["GLOBAL"]),
    ("texture", "resolution_frame", "res/textures/resolution_frame.png", ["GLOBAL"]),
    ("texture", "resolution_pick_frame", "res/textures/resolution_pick_frame.png", ["GLOBAL"]),
    # Transport: the bridge and the cable car of the exteriors, the raft.
    ("model", "bridgeSection", "res/models/bridgeSection.obj", ["GLOBAL"]),
    ("model", "cablecar_bracket", "res/models/cablecar_bracket.obj", ["GLOBAL"]),
    ("model", "cablecar", "res/models/cablecar.obj", ["GLOBAL"]),
    ("model", "factory_leg", "res/models/factory_leg.obj", ["GLOBAL"]),
    ("model", "cablecar_arm", "res/models/cablecar_arm.obj", ["GLOBAL"]),
    ("model", "cablecar_wheel", "res/models/cablecar_wheel.obj", ["GLOBAL"]),
    ("model", "cablecar_wheelHanger", "res/models/cablecar_wheelHanger.obj", ["GLOBAL"]),
    ("texture", "bridge_texture", "res/textures/bridge_texture.png", ["GLOBAL"]),
    ("texture", "cableCar_texture", "res/textures/cableCar_texture.png", ["GLOBAL"]),
    ("model", "raft", "res/models/raft.obj", ["CYLINDERFACTORY"]),
    ("model", "barrel", "res/models/barrel.obj", ["CYLINDERFACTORY"]),
    ("texture", "raft_texture", "res/textures/raft_texture.png", ["CYLINDERFACTORY"]),
    ("texture", "raft_texture_nrm", "res/textures/raft_texture_nrm.png", ["CYLINDERFACTORY"]),
    ("texture", "barrel_texture", "res/textures/barrel_texture.png", ["CYLINDERFACTORY"]),
    ("texture", "flag_stripes", "res/textures/flag_stripes.png", ["SQUAREFACTORY"]),
]

# The home room between factories; outlines share their model's file.
RESOURCES += [
    *[("model", name, f"res/models/{name}.obj", ["BETWEEN"])
      for name in ("home_shell", "home_radio", "radio_lightA", "radio_lightB", "lens_holder", "laser", "laserbeam",
                   "home_lightbulbholder", "home_lensslidebase", "home_lensslide", "home_lensslidebolt",
                   "home_lightswitch", "home_lightswitch_switch", "home_lightcone")],
    ("model", "home_radio_outline", "res/models/home_radio.obj", ["BETWEEN"]),
    ("model", "lens_holder_outline", "res/models/lens_holder.obj", ["BETWEEN"]),
    ("model", "laser_outline", "res/models/laser.obj", ["BETWEEN"]),
    *[("texture", name, f"res/textures/{name}.png", ["BETWEEN"])
      for name in ("home_shell_texture", "radio_texture", "lens_holder_texture", "laser_texture",
                   "laser_gloss_texture")],
    ("texture", "lock_closed_texture", "res/textures/lock_closed_texture.png", ["GLOBAL"]),
    # The rooms' puzzle mechanisms; outlines share their model's file.
    *[("model", name, f"res/models/{name}.obj", ["GLOBAL"])
      for name in ("lock", "wallSwitch", "wallSwitchKnob", "domelight", "lightbulb", "powerBarHolder", "powerBar",
                   "powerBox")],
    ("model", "lock_outline", "res/models/lock.obj", ["GLOBAL"]),
    # Valves, water, the outdoor display and the static wire.
    *[("model", name, f"res/models/{name}.obj", ["GLOBAL"])
      for name in ("valveWheel", "valveWheel_outline", "waterVolume", "outdoorDisplay", "triangleDisplaySurface",
                   "staticWireCable")],
    *[("texture", name, f"res/textures/{name}.png", ["GLOBAL"])
      for name in ("valveWheel_texture", "valvekey_filled", "valvekey_empty", "valvekey_mixed")],
    ("texture", "lock_open_texture", "res/textures/lock_open_texture.png", ["GLOBAL"]),
    ("texture", "wallSwitch_texture", "res/textures/wallSwitch_texture.png", ["GLOBAL"]),
    # Power: buttons, indicators and blast doors.
    *[("model", name, f"res/models/{name}.obj", ["GLOBAL"])
      for name in ("bigbutton_base", "bigbutton_button", "indicator", "doorIndicator", "blastDoorPanel",
                   "c3_debris")],
    ("model", "bigbutton_base_outline", "res/models/bigbutton_base.obj", ["GLOBAL"]),
    *[("texture", name, f"res/textures/{name}.png", ["GLOBAL"])
      for name in ("bigbutton_base_texture", "bigbutton_button_texture", "indicatorLight", "indicatorLight_on",
                   "indicatorLight_on_hex")],
]

# Water: the rooms' basins, drains and falls, the stream's river and pool,
# the ice world's water and the triangle factory's outdoor column (whose
# surface wears the indoor water's normal maps).
RESOURCES += [
    ("texture", "waterColumn_displace", "res/textures/waterColumn_displace.png", ["GLOBAL"]),
    ("texture", "waterfall_displace", "res/textures/waterfall_displace.png", ["GLOBAL"]),
    ("texture", "fog", "res/textures/fog.png", ["GLOBAL"]),
    *[("texture", name, f"res/textures/{name}.png", ["TRIANGLEFACTORY", "CYLINDERFACTORY"])
      for name in ("interiorWaterNormal", "interiorWaterNormalFine", "waterTexture")],
    ("texture", "river", "res/textures/river.png", ["TRIANGLEFACTORY"]),
    *[("texture", name, f"res/textures/{name}.png", ["CYLINDERFACTORY"]) for name in ("caustic", "causticDisplace")],
    ("model", "exterior_watersurface", "res/models/exterior_watersurface.obj", ["TRIANGLEFACTORY"]),
    ("model", "water", "res/models/water.obj", ["TRIANGLEFACTORY", "CYLINDERFACTORY"]),
    *[("model", name, f"res/models/{name}.obj", ["CYLINDERFACTORY"])
      for name in ("waterColumn", "sewerGrate", "drainLight", "waterfall")],
]

# Magnets, levers, cages, slides, fields and heads. The field and the
# lever's plate stand in several factories' rooms; the magnets and cages only
# in the spiral's, the slide and the fallen heap only in the hex's; the head
# appears in tape worlds of any factory. Outlines share their model's file.
RESOURCES += [
    *[("model", name, f"res/models/{name}.obj", ["GLOBAL"])
      for name in ("magnetic_field_base", "magnetic_field_wires", "magnetic_field_stator", "magnetic_field_brace",
                   "human_head", "human_head_smile", "human_head_eyes", "human_head_teeth")],
    ("model", "magnetic_field_outline", "res/models/magnetic_field_base.obj", ["GLOBAL"]),
    *[("texture", name, f"res/textures/{name}.png", ["GLOBAL"])
      for name in ("magnetic_field_base_texture", "magnetic_field_stator_texture", "magnetic_field_brace_texture",
                   "electroSwitchBase_texture", "head")],
    *[("model", name, f"res/models/{name}.obj", ["SPIRALFACTORY"])
      for name in ("electroMagnet", "electroMagnet_light", "electroSwitchBase", "electroSwitchHandle", "slideCage",
                   "slideCage_mask", "magnetBox", "hingeCage_cage", "hingeCage_hinge", "hingeCage_mask",
                   "hingeCage_large", "hingeCage_large_mask")],
    ("model", "electroSwitchBase_outline", "res/models/electroSwitchBase.obj", ["SPIRALFACTORY"]),
    *[("texture", name, f"res/textures/{name}.png", ["SPIRALFACTORY"])
      for name in ("electroMagnet_texture", "electroMagnet_gloss", "magnetBox_texture")],
    # The elevator background's pipes (b0 of the spiral factory).
    ("model", "pipesBackground", "res/models/pipesBackground.obj", ["SPIRALFACTORY"]),
    ("texture", "pipes_texture", "res/textures/pipes_texture.png", ["SPIRALFACTORY"]),
    *[("model", name, f"res/models/{name}.obj", ["HEXFACTORY"])
      for name in ("growSlider_bracket", "growSlider_track", "growSlider_unit", "c3_debris_collapse")],
]

# The world map and the revisit screen's and factory picker's icons.
from gen_map import RESOURCES as MAP_RESOURCES  # noqa: E402

RESOURCES += MAP_RESOURCES

# The ending's tape machinery and the final scene.
from gen_ending import RESOURCES as ENDING_RESOURCES  # noqa: E402

RESOURCES += ENDING_RESOURCES

# @peg-content
RESOURCES += [
    # The cog peg; its outline shares the peg's file.
    ("model", "cog_peg", "res/models/cog_peg.obj", ["GLOBAL"]),
    ("model", "cogPeg_outline", "res/models/cog_peg.obj", ["GLOBAL"]),
    ("texture", "cog_peg_texture", "res/textures/cog_peg_texture.png", ["GLOBAL"]),
    ("texture", "gearSmall_texture", "res/textures/gearSmall_texture.png", ["GLOBAL"]),
]

# @arm-content
RESOURCES += [
    # The cog arm and cog slide of the triangle factory's c0, and its lamps'
    # tubes.
    *[("model", name, f"res/models/{name}.obj", ["TRIANGLEFACTORY"])
      for name in ("gearArm", "gearArm_outline", "gearCap", "gearArmEnd", "fluorescentEmissive")],
    ("texture", "gearCap_texture", "res/textures/gearCap_texture.png", ["TRIANGLEFACTORY"]),
]

# @machine-content
# The time machine's parts and the cassettes that swirl round its sphere;
# listed where the first-person area's own models are.
RESOURCES += [
    *[("model", name, f"res/models/{name}.obj", ["SPIRALFACTORY", "FIRSTPERSON"])
      for name in ("timeMachineWires", "timeMachineNodes_A", "timeMachineNodes_B", "smoothSphere",
                   "timeMachineOuter_half")],
    *[("texture", f"cassette_texture{letter}", f"res/textures/cassette_texture{letter}.png",
       ["SPIRALFACTORY", "FIRSTPERSON"]) for letter in "ABCDEFGHIJKLMNO"],
]

# @plateau-content

# @props-content

# The room props: the clock hangs in the square factory's a3, the airlock in
# the spiral's b1; the headset sits in the orientation world, which a tape
# of any factory may play; the stairs rise at the cylinder factory's end.
RESOURCES += [
    ("model", "clock", "res/models/clock.obj", ["SQUAREFACTORY"]),
    ("texture", "clock_texture", "res/textures/clock_texture.png", ["SQUAREFACTORY"]),
    *[("model", name, f"res/models/{name}.obj", ["SPIRALFACTORY"])
      for name in ("airlock_frame", "airlock_door", "airlock_handle")],
    *[("texture", name, f"res/textures/{name}.png", ["SPIRALFACTORY"])
      for name in ("airlock_frame_texture", "airlock_door_texture")],
    *[("model", name, f"res/models/{name}.obj", ["GLOBAL"]) for name in ("headset_unit", "headset_strap")],
    *[("model", name, f"res/models/{name}.obj", ["CYLINDERFACTORY"])
      for name in ("cylinderStairs", "cylinderStairs_pole")],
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
