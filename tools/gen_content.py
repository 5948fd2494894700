#!/usr/bin/env python3
"""Regenerates the game's generated content: textures, cube maps, models,
the rooms and their textures, then the manifest and the sections file that
name them, the camera paths, the particle emitter and path files, the scene
files, the factory files, the voice-over sequences with their subtitle texts,
and the sounds and music (which need oggenc from tools/install-deps.sh). The
output is
committed, so a fresh clone runs without this; run it after changing a
generator, from anywhere:

    python3 tools/gen_content.py
"""
import os
import sys
from pathlib import Path

TOOLS = Path(__file__).resolve().parent


def main():
    os.chdir(TOOLS.parent)  # every generator writes paths relative to the repository root
    sys.path.insert(0, str(TOOLS))
    import gen_audio
    import gen_camera_paths
    import gen_emitters
    import gen_factories
    import gen_manifest
    import gen_models
    import gen_rooms
    import gen_textures
    import gen_voiceover
    import gen_worlds

    gen_textures.main()
    gen_models.main()
    gen_rooms.main()
    gen_manifest.main()
    gen_camera_paths.main()
    gen_emitters.main()
    gen_audio.main()
    gen_worlds.main()
    gen_factories.main()
    gen_voiceover.main()


if __name__ == "__main__":
    main()
