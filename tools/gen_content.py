#!/usr/bin/env python3
"""Regenerates the game's generated content: textures, cube maps, models,
the rooms and their textures, the ending's files, models and textures, then
the manifest and the sections file that name them, the camera paths, the
particle emitter and path files, the scene files, the factory files, the
voice-over sequences with their subtitle texts, and the sounds and music
(which need oggenc from tools/install-deps.sh). The output is committed, so a fresh clone runs without this; run it after changing a
generator, from anywhere:

    python3 tools/gen_content.py

With --into DIR the same files go under DIR instead of the repository: the
content test makes them there and compares them with what is committed.
"""
import argparse
import os
import sys
from pathlib import Path

TOOLS = Path(__file__).resolve().parent


def main():
    parser = argparse.ArgumentParser(description="Regenerates the game's generated content.")
    parser.add_argument("--into", type=Path, default=TOOLS.parent,
                        help="the directory whose res/ receives the files (default: the repository)")
    root = parser.parse_args().into
    root.mkdir(parents=True, exist_ok=True)
    os.chdir(root)  # every generator writes paths relative to this root
    sys.path.insert(0, str(TOOLS))
    import gen_audio
    import gen_camera_paths
    import gen_emitters
    import gen_ending
    import gen_factories
    import gen_home
    import gen_manifest
    import gen_map
    import gen_models
    import gen_rooms
    import gen_textures
    import gen_voiceover
    import gen_worlds

    gen_textures.main()
    gen_models.main()
    gen_rooms.main()
    gen_map.main()
    gen_ending.main()
    gen_manifest.main()
    gen_camera_paths.main()
    gen_emitters.main()
    gen_audio.main()
    gen_worlds.main()
    gen_factories.main()
    gen_home.main()
    gen_voiceover.main()


if __name__ == "__main__":
    main()
