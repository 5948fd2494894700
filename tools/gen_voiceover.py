#!/usr/bin/env python3
"""Writes the voice-over sequences res/json/vo_sequences/sequence01 ..
sequence05.json and the English texts of their subtitle lines (the keys
VO_S1_01 .. VO_S5_08) into res/strings.json.

The radio speaks one line per cue: each cue plays one of the radio phrases
(vo/radio_line_a .. e, made by tools/gen_audio.py), takes the previous line
down and shows its own; a last cue without a clip takes the last line down.
The radio's static (vo/radio_static) is the sequence's one loop: the first
cue brings it up, every few cues it drifts from side to side, and the last
lowers it. In the four hubs it keeps murmuring after the talk (it is
indefinite); in the ending it fades out with the sequence.

The hubs show their continue prompt when the cue index reaches 18, 18, 15
and 17: each hub sequence has one cue more than lines, so the prompt comes
with the hub's last line.

strings.json is otherwise written by hand: only the VO_ entries are replaced
(and appended at the end); every other line is kept as it is. Deterministic;
standard library only. Run from the repository root, or through
tools/gen_content.py.
"""
import json
from pathlib import Path

SEQUENCE_DIR = Path("res/json/vo_sequences")
STRINGS = Path("res/strings.json")
# The hand-written strings the VO entries join: the repository's, also when
# the output goes elsewhere (the content test's empty directory).
SOURCE_STRINGS = Path(__file__).resolve().parent.parent / "res" / "strings.json"
PHRASES = ["vo/radio_line_a", "vo/radio_line_b", "vo/radio_line_c", "vo/radio_line_d", "vo/radio_line_e"]
STATIC = "vo/radio_static"

# The radio's lines, one list per sequence: hubs 0 to 3, then the ending.
LINES = {
    1: [
        "Is this thing on? Good. You found the radio.",
        "I can hear the square factory humming behind you.",
        "You walked its rooms. You heard what the tapes keep.",
        "Every tape holds a place that no longer stands.",
        "When you play one, the place plays back around you.",
        "The gems you brought out are the only proof it was there.",
        "Keep them. The locks ahead will ask for them.",
        "This room is the quiet between the factories.",
        "Nothing here moves unless you move it.",
        "See the holders by the walls? Each one waits for a lens.",
        "You have none yet. That is fine.",
        "Lenses turn up where the machines have stopped.",
        "Bring one back and the light will find its way.",
        "The next factory stands with three sides to the wind.",
        "Its doors are stubborn. Its cogs are worse.",
        "Listen before you turn anything.",
        "I will be here when you come back. I always am.",
        "Go on, then. The road is open.",
        "And mind the static. It listens too.",
    ],
    2: [
        "Back again. The triangle let you through.",
        "I heard the water from here. Did it sing to you?",
        "Some say the factories were built to remember.",
        "Others say they were built to forget.",
        "The tapes take no sides. They only repeat.",
        "You may have seen the tapes bend near the magnets.",
        "A warped tape leads where the straight one cannot.",
        "Try both. The gems are not always where you left them.",
        "If you carry a lens, set it in its holder.",
        "The laser will do the rest.",
        "Light is patient. It waits for a clear path.",
        "So does the machine under this floor.",
        "I cannot tell you what it is for.",
        "I can tell you it is listening.",
        "The hexagon is next. It grows things.",
        "Vines, mostly. And doubts.",
        "Cut a path, but do not cut too deep.",
        "The radio will keep the channel warm.",
        "Off you go.",
    ],
    3: [
        "Three down. You are getting good at this.",
        "The hexagon keeps its secrets in the walls.",
        "Did you hear the orientation tapes? Odd voices.",
        "They were meant to teach the workers to move.",
        "Left, right, forward. Always forward.",
        "The workers left. The lessons stayed.",
        "Now the lessons teach the empty rooms.",
        "The cylinder is next. It is full of water.",
        "Valves fill it. Valves empty it.",
        "Drain what you must and nothing more.",
        "The rafts will carry you where the floor cannot.",
        "I have not heard from the spiral in a long time.",
        "It may not want to be heard.",
        "Set your lens if you have one.",
        "Then listen for the click of the next door.",
        "Go.",
    ],
    4: [
        "Four factories. One left.",
        "The spiral climbs higher than the rest.",
        "At the top, they say, the tapes were made.",
        "Not recorded. Made.",
        "Every place you visited began on a reel up there.",
        "Someone wound them. Someone stopped.",
        "The magnets in the spiral are strong.",
        "Cages hang from them. Mind your footing.",
        "When the elevator opens, do not wait.",
        "At the end there is a plateau, and a door.",
        "Behind the door, a machine that plays everything at once.",
        "I do not know what happens when it does.",
        "Maybe the places come back.",
        "Maybe we do.",
        "Set your last lens. Let the light through.",
        "I have been glad of the company.",
        "Truly.",
        "Now go and finish it.",
    ],
    5: [
        "Can you hear me? The signal is clear now.",
        "Every reel is turning. Every place is playing.",
        "The forest, the road, the coast, the ice.",
        "All of it, at once, and none of it lost.",
        "This is what the factories were for.",
        "Not to remember. Not to forget.",
        "To keep playing.",
        "Thank you for listening.",
    ],
}

# Where the lines stand: pixels from the window's centre, y down.
LINE_Y = {1: 200, 2: 200, 3: 200, 4: 200, 5: 160}


def key(sequence, line):
    return "VO_S%d_%02d" % (sequence, line)


def loop_change(vol, pan, duration):
    return {"loopID": 0, "vol": vol, "pan": pan, "duration": duration}


def sequence(number):
    lines = LINES[number]
    hub = number < 5
    cues = []
    for k in range(len(lines)):
        cue = {"clipName": PHRASES[k % len(PHRASES)], "vol": 0.9, "pan": -0.1 if k % 2 else 0.1, "pause": 0.8}
        if k == 0:
            cue["loopTriggers"] = [loop_change(0.35, 0.0, 1.5)]
        elif k % 6 == 3:
            cue["loopTriggers"] = [loop_change(0.2, -0.3, 2.0)]
        elif k % 6 == 0:
            cue["loopTriggers"] = [loop_change(0.35, 0.3, 2.0)]
        triggers = []
        if k > 0:
            triggers.append({"subtitleID": k, "direction": False})
        triggers.append({"subtitleID": k + 1, "direction": True})
        cue["subtitleTriggers"] = triggers
        cues.append(cue)
    cues.append({"clipName": "", "vol": 1.0, "pan": 0.0, "pause": 1.0,
                 "loopTriggers": [loop_change(0.1 if hub else 0.0, 0.0, 3.0)],
                 "subtitleTriggers": [{"subtitleID": len(lines), "direction": False}]})
    loop = {"clipName": STATIC, "id": 0}
    if hub:
        loop["indefinite"] = True
    subtitles = [{"id": i + 1, "label": key(number, i + 1), "x": 0, "y": LINE_Y[number], "align": "center"}
                 for i in range(len(lines))]
    return {"cues": cues, "loops": [loop], "subtitles": subtitles}


def write_strings():
    source = STRINGS if STRINGS.exists() else SOURCE_STRINGS
    document = json.loads(source.read_text(encoding="utf-8"))
    kept = [e for e in document["strings"] if not e.get("id", "").startswith("VO_")]
    for number in sorted(LINES):
        for i, text in enumerate(LINES[number]):
            kept.append({"id": key(number, i + 1), "english": text})
    lines = [json.dumps(e, ensure_ascii=False) for e in kept]
    STRINGS.write_text('{\n  "strings": [\n' + ",\n".join("    " + l for l in lines) + "\n  ]\n}\n",
                       encoding="utf-8")
    print(f"wrote {STRINGS}")


def main():
    SEQUENCE_DIR.mkdir(parents=True, exist_ok=True)
    for number in sorted(LINES):
        path = SEQUENCE_DIR / ("sequence%02d.json" % number)
        path.write_text(json.dumps(sequence(number), indent=2) + "\n")
        print(f"wrote {path}")
    write_strings()


if __name__ == "__main__":
    main()
