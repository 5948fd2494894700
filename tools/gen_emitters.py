#!/usr/bin/env python3
"""Writes the particle emitter files (res/json/emitters/<name>.json) and the
paths their particles ride (res/json/emitters/paths/<name>.json).

Emitter colours are floats 0..1; curve names are the tween engine's ("Sine"
to "Back"); "frequency" is the interval in seconds between emission attempts
and is always above 0; models are names from the manifest. Paths have at
least two nodes and no segment of zero length.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py.
"""
import json
from pathlib import Path


def spiral_outer(side):
    """The spiral tower's flanking motes, one emitter on each side (side -1
    or 1) of the exterior's emitter frame, which turns them across the view.
    They ride the frame ("parentTransform"), so a mote stands at twice the
    emitter's place plus the offset: pushed out past the tower's walls,
    rising slowly up the screen (world y points down the exterior's screen),
    kept out of the fog that would darken them."""
    return {
        "lifetime": 5.0,
        "lifetimeRange": 1.5,
        "offset": [110.0 * side, 0.0, 0.0],
        "range": [50.0, 200.0, 30.0],
        "startScale": [4.0, 4.0, 4.0],
        "startScaleRange": [1.0, 1.0, 1.0],
        "endScale": [0.5, 0.5, 0.5],
        "scaleTween": "Sine",
        "scaleEase": "easeIn",
        "colorTween": "Quad",
        "colorEase": "easeIn",
        "startVelocity": [1.0 * side, -6.0, 0.0],
        "startVelocityRange": [1.0, 3.0, 1.0],
        "drag": [1.0, 1.0, 1.0],
        "startColor": [0.75, 0.9, 1.0, 1.0],
        "endColor": [0.55, 0.45, 1.0, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 0.05,
        "burstCount": 10,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "billboard": True,
        "parentTransform": True,
        "fog": False,
    }


EMITTERS = {
    "spiralOuterA": spiral_outer(-1),
    "spiralOuterB": spiral_outer(1),
    # Slow motes of dust drifting up through a room or a tape world; a stream.
    "dust": {
        "lifetime": 4.0,
        "lifetimeRange": 1.0,
        "range": [40.0, 20.0, 40.0],
        "startScale": [0.6, 0.6, 0.6],
        "startScaleRange": [0.2, 0.2, 0.2],
        "endScale": [0.0, 0.0, 0.0],
        "scaleTween": "Sine",
        "scaleEase": "easeIn",
        "colorTween": "Quad",
        "colorEase": "easeIn",
        "startVelocity": [0.0, 0.6, 0.0],
        "startVelocityRange": [0.8, 0.4, 0.8],
        "drag": [0.9, 0.9, 0.9],
        "startColor": [0.95, 0.9, 0.8, 0.9],
        "endColor": [0.95, 0.9, 0.8, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 0.05,
        "burstCount": 10,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "billboard": True,
        "fog": True,
    },
    # The splash screen's burst around its mark.
    "logo": {
        "lifetime": 2.5,
        "lifetimeRange": 1.0,
        "range": [4.0, 4.0, 1.0],
        "startScale": [1.2, 1.2, 1.2],
        "startScaleRange": [0.6, 0.6, 0.6],
        "endScale": [0.0, 0.0, 0.0],
        "scaleTween": "Expo",
        "scaleEase": "easeIn",
        "colorTween": "Sine",
        "colorEase": "easeOut",
        "startVelocityRange": [30.0, 30.0, 10.0],
        "drag": [0.4, 0.4, 0.4],
        "startColor": [1.0, 1.0, 1.0, 1.0],
        "endColor": [0.35, 0.55, 1.0, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 1.0,
        "burstCount": 60,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "billboard": True,
        "fog": False,
    },
    # Sparks thrown up and falling back; the owner bursts it once and it
    # removes itself when the last spark has died.
    "sparkBurst": {
        "lifetime": 0.9,
        "lifetimeRange": 0.4,
        "range": [0.5, 0.5, 0.5],
        "startScale": [0.15, 0.15, 0.9],
        "startScaleRange": [0.05, 0.05, 0.3],
        "endScale": [0.04, 0.04, 0.2],
        "scaleTween": "Quad",
        "scaleEase": "easeOut",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocity": [0.0, 6.0, 0.0],
        "startVelocityRange": [10.0, 6.0, 10.0],
        "gravity": [0.0, -20.0, 0.0],
        "drag": [0.8, 0.8, 0.8],
        "startColor": [1.0, 0.85, 0.4, 1.0],
        "endColor": [1.0, 0.3, 0.05, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 1.0,
        "burstCount": 30,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "rotateOnVelocity": True,
        "fog": True,
    },
    # A switch, a lock or a meshing gear: a small spray of the same sparks.
    "smallSparkBurst": {
        "lifetime": 0.9,
        "lifetimeRange": 0.4,
        "range": [0.5, 0.5, 0.5],
        "startScale": [0.08, 0.08, 0.45],
        "startScaleRange": [0.05, 0.05, 0.3],
        "endScale": [0.04, 0.04, 0.2],
        "scaleTween": "Quad",
        "scaleEase": "easeOut",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocity": [0.0, 3.0, 0.0],
        "startVelocityRange": [5.0, 3.0, 5.0],
        "gravity": [0.0, -20.0, 0.0],
        "drag": [0.8, 0.8, 0.8],
        "startColor": [1.0, 0.85, 0.4, 1.0],
        "endColor": [1.0, 0.3, 0.05, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 1.0,
        "burstCount": 12,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "rotateOnVelocity": True,
        "fog": True,
    },
    # Chips thrown off a menu button when it is hovered. The menus draw it
    # through an orthographic camera, so its units are window pixels.
    "buttonDetritus": {
        "lifetime": 0.7,
        "lifetimeRange": 0.3,
        "range": [30.0, 30.0, 0.0],
        "startScale": [3.0, 3.0, 3.0],
        "startScaleRange": [1.5, 1.5, 1.5],
        "endScale": [0.0, 0.0, 0.0],
        "scaleTween": "Quad",
        "scaleEase": "easeIn",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocityRange": [160.0, 160.0, 0.0],
        "startAngularVelocityRange": [6.0, 6.0, 6.0],
        "drag": [0.9, 0.9, 0.9],
        "startColor": [1.0, 1.0, 1.0, 0.9],
        "endColor": [0.75, 0.85, 1.0, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 1.0,
        "burstCount": 16,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "fog": False,
    },
    # The sparkle around a tape world's gem: small green motes rising and
    # fading; a stream while the gem lies in its world.
    "gemParticles": {
        "lifetime": 1.2,
        "lifetimeRange": 0.4,
        "range": [3.0, 3.0, 3.0],
        "startScale": [0.3, 0.3, 0.3],
        "startScaleRange": [0.1, 0.1, 0.1],
        "endScale": [0.0, 0.0, 0.0],
        "scaleTween": "Sine",
        "scaleEase": "easeIn",
        "colorTween": "Sine",
        "colorEase": "easeOut",
        "startVelocity": [0.0, 1.2, 0.0],
        "startVelocityRange": [0.6, 0.4, 0.6],
        "drag": [0.95, 0.95, 0.95],
        "startColor": [0.6, 1.0, 0.6, 0.9],
        "endColor": [0.85, 1.0, 0.85, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 0.08,
        "burstCount": 8,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "billboard": True,
        "fog": False,
    },
    # Sparks where a laser's beam ends; the laser tints them from white to
    # its beam's colour and streams them while it shines.
    "laserEnd": {
        "lifetime": 0.6,
        "lifetimeRange": 0.3,
        "range": [0.3, 0.3, 0.3],
        "startScale": [0.15, 0.15, 0.15],
        "startScaleRange": [0.05, 0.05, 0.05],
        "endScale": [0.0, 0.0, 0.0],
        "scaleTween": "Sine",
        "scaleEase": "easeIn",
        "colorTween": "Sine",
        "colorEase": "easeOut",
        "startVelocity": [0.0, 0.5, 0.0],
        "startVelocityRange": [2.0, 2.0, 2.0],
        "drag": [0.9, 0.9, 0.9],
        "startColor": [1.0, 1.0, 1.0, 1.0],
        "endColor": [1.0, 0.3, 0.3, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 0.04,
        "burstCount": 6,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "billboard": True,
        "fog": False,
    },
    # A running drain's bubbles: pale beads rising off its grate and fading.
    # The drain switches it on and off; it starts off.
    "bubbles": {
        "lifetime": 1.4,
        "lifetimeRange": 0.5,
        "range": [2.4, 0.4, 0.6],
        "startScale": [0.22, 0.22, 0.22],
        "startScaleRange": [0.1, 0.1, 0.1],
        "endScale": [0.05, 0.05, 0.05],
        "scaleTween": "Sine",
        "scaleEase": "easeIn",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocity": [0.0, 2.2, 0.0],
        "startVelocityRange": [0.6, 0.8, 0.3],
        "drag": [0.92, 0.97, 0.92],
        "startColor": [0.8, 0.97, 1.0, 0.85],
        "endColor": [0.8, 0.97, 1.0, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 0.05,
        "burstCount": 3,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "billboard": True,
        "fog": True,
    },
    # Leaves shaken out of a released plant. The plant sets the direction:
    # its start velocity (100 along its lean), spawn offset and range; the
    # drag stops them within a tree's height and they drift down as they
    # shrink away.
    "treeBurst": {
        "lifetime": 1.2,
        "lifetimeRange": 0.4,
        "startScale": [0.18, 0.18, 0.18],
        "startScaleRange": [0.08, 0.08, 0.08],
        "endScale": [0.0, 0.0, 0.0],
        "scaleTween": "Quad",
        "scaleEase": "easeIn",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocityRange": [40.0, 40.0, 40.0],
        "startAngularVelocityRange": [6.0, 6.0, 6.0],
        "gravity": [0.0, -6.0, 0.0],
        "drag": [0.88, 0.88, 0.88],
        "startColor": [0.35, 0.6, 0.2, 1.0],
        "startColorRange": [0.1, 0.15, 0.05, 0.0],
        "endColor": [0.6, 0.5, 0.15, 1.0],
        "chanceOfParticle": 1.0,
        "frequency": 1.0,
        "burstCount": 24,
        "model": "centeredCube",
        "unlit": True,
        "blend": 0,
        "fog": True,
    },
    # The magnetic field's crackle along its column. The field places it and
    # sets its spread every frame, turns its end scale up while it runs and
    # slows it to one attempt a second after a run.
    "arc": {
        "lifetime": 0.25,
        "lifetimeRange": 0.15,
        "range": [0.4, 0.4, 0.4],
        "startScale": [0.06, 0.06, 0.9],
        "startScaleRange": [0.03, 0.03, 0.5],
        "endScale": [0.5, 0.5, 0.5],
        "scaleTween": "Expo",
        "scaleEase": "easeOut",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocityRange": [4.0, 4.0, 1.0],
        "startAngularVelocityRange": [20.0, 20.0, 20.0],
        "drag": [0.7, 0.7, 0.7],
        "startColor": [0.75, 0.9, 1.0, 1.0],
        "endColor": [0.35, 0.5, 1.0, 0.0],
        "chanceOfParticle": 0.6,
        "frequency": 0.08,
        "burstCount": 4,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "fog": False,
    },
    # A lever thrown on: blue-white sparks spat from its plate, burst once;
    # the lever removes it when the last spark has died.
    "electroSparkBurst": {
        "lifetime": 0.7,
        "lifetimeRange": 0.3,
        "range": [0.4, 0.4, 0.4],
        "startScale": [0.1, 0.1, 0.7],
        "startScaleRange": [0.04, 0.04, 0.3],
        "endScale": [0.03, 0.03, 0.15],
        "scaleTween": "Quad",
        "scaleEase": "easeOut",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocity": [0.0, 4.0, 0.0],
        "startVelocityRange": [9.0, 6.0, 9.0],
        "gravity": [0.0, -18.0, 0.0],
        "drag": [0.82, 0.82, 0.82],
        "startColor": [0.85, 0.95, 1.0, 1.0],
        "endColor": [0.3, 0.45, 1.0, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 1.0,
        "burstCount": 24,
        "model": "centeredCube",
        "unlit": True,
        "blend": 1,
        "rotateOnVelocity": True,
        "fog": True,
    },
    # The heap in the hex factory's c3 coming down: grit and chips thrown
    # out low and falling back, under a puff of dust. The room bursts it
    # once where it stands.
    "debrisCrash": {
        "lifetime": 1.6,
        "lifetimeRange": 0.6,
        "range": [5.0, 1.5, 2.0],
        "startScale": [0.35, 0.35, 0.35],
        "startScaleRange": [0.2, 0.2, 0.2],
        "endScale": [0.1, 0.1, 0.1],
        "scaleTween": "Quad",
        "scaleEase": "easeIn",
        "colorTween": "Sine",
        "colorEase": "easeIn",
        "startVelocity": [0.0, 7.0, 0.0],
        "startVelocityRange": [9.0, 5.0, 4.0],
        "startAngularVelocityRange": [8.0, 8.0, 8.0],
        "gravity": [0.0, -22.0, 0.0],
        "drag": [0.9, 0.9, 0.9],
        "startColor": [0.55, 0.5, 0.42, 1.0],
        "startColorRange": [0.08, 0.08, 0.06, 0.0],
        "endColor": [0.6, 0.56, 0.5, 0.0],
        "chanceOfParticle": 1.0,
        "frequency": 1.0,
        "burstCount": 40,
        "model": "centeredCube",
        "unlit": True,
        "blend": 0,
        "fog": True,
    },
}

PATHS = {
    # The stream tape world's drift along the water, from the far bend back
    # to the emitter.
    "stream_drift": [
        [0.0, 0.0, 0.0],
        [12.0, 1.5, -4.0],
        [24.0, 0.5, -10.0],
        [36.0, 2.0, -12.0],
    ],
    # The gamma tape world's tube, winding low over the ground on the right
    # of the view, clear of the sky's noise and of the snake's light on the
    # left, from near the camera out toward the monoliths.
    "gamma_tube": [
        [-4.0, 0.8, -16.0],
        [-6.5, 2.0, -13.0],
        [-10.0, 1.2, -12.0],
        [-13.0, 2.2, -8.0],
        [-11.0, 1.0, -3.0],
    ],
    # The ending's reels: the tape runs along the pipe's line over the three
    # units, through the collar at its middle (the object stands at the
    # collar's place, so its nodes are along its own x).
    "reels_tube": [
        [-30.0, 0.0, 0.0],
        [-15.0, 0.0, 0.0],
        [0.0, 0.0, 0.0],
        [15.0, 0.0, 0.0],
        [30.0, 0.0, 0.0],
    ],
}


def write(path, document):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(document, indent=2) + "\n", encoding="utf-8")


def main():
    root = Path("res/json/emitters")
    for name, properties in EMITTERS.items():
        assert properties["frequency"] > 0, name
        write(root / (name + ".json"), {"properties": properties})
    for name, nodes in PATHS.items():
        assert len(nodes) >= 2 and all(a != b for a, b in zip(nodes, nodes[1:])), name
        write(root / "paths" / (name + ".json"), {"nodes": nodes})


if __name__ == "__main__":
    main()
