/*
 * Plays voice cues one after another and changes looped tracks and subtitles as each cue starts.
 * Update counts a wait down, and when it runs out PlayNextCue starts the next clip and sets a new
 * wait; going past the last cue calls Stop. Subtitles are handed to the scene, so the list here
 * relies on a deletion callback to drop lines that have gone.
 */
#include "ui/AudioSequencer.h"

#include <algorithm>

#include "app/LocalStringDatabase.h"
#include "app/Tween.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "scene/SceneManager.h"
#include "ui/Subtitle.h"

AudioSequencer::AudioSequencer(const std::string& name, SceneManager* scene, AudioManager* audio)
    : name(name), scene(scene), audio(audio ? audio : AudioManager::GetInstance()) {
    Load();
}

AudioSequencer::~AudioSequencer() {
    for (SequenceLoop& loop : loops) {
        // A loop change may still be tweening the looper's values: it must
        // not write them once the looper is gone.
        Tween::RemoveTweensOf(&loop.looper->volume);
        Tween::RemoveTweensOf(&loop.looper->pan);
        audio->ReleaseLooper(loop.looper);
        loop.looper = nullptr;
    }
    loops.clear();
    // The lines stay in the scene; they no longer report to this sequencer.
    for (Subtitle* line : shownSubtitles) line->onDeleted = nullptr;
    shownSubtitles.clear();
}

void AudioSequencer::Load() {
    // An empty name leaves the lists empty, so the first cue step goes straight to Stop.
    if (name.empty()) return;
    VoiceSequence file;
    file.Read(name);
    cues = std::move(file.cues);
    subtitles = std::move(file.subtitles);
    for (const LoopDefinition& definition : file.loops) {
        SequenceLoop loop;
        loop.looper = audio->AddLooper(definition.clipName, false, 1.0f, 0.0f);
        loop.id = definition.id;
        loop.indefinite = definition.indefinite;
        loops.push_back(loop);
    }
}

void AudioSequencer::Update(float dt) {
    // A clip the audio manager no longer has is forgotten, so that a later skip does not try to
    // release it.
    if (currentClip && !audio->HasSound(currentClip)) currentClip = nullptr;
    if (playing) {
        wait -= dt;
        // Applies the values that loop changes tween.
        for (SequenceLoop& loop : loops)
            if (loop.looper->playing) loop.looper->Update();
        if (wait <= 0.0f) PlayNextCue(false);
    }
    if (fading) {
        // Half of dt per frame, so a volume of 1 takes 2 seconds to reach 0, whether or not cues
        // are still playing.
        const float step = dt * 0.5f;
        for (SequenceLoop& loop : loops) loop.looper->SetVolume(std::clamp(loop.looper->volume - step, 0.0f, 1.0f));
    }
}

void AudioSequencer::PlayNextCue(bool skip) {
    if (skip && currentClip) {
        audio->ReleaseSound(currentClip);
        currentClip = nullptr;
        // The callback is cleared before Hide, so that a line deleted by it cannot erase from the
        // list being walked.
        for (Subtitle* line : shownSubtitles) {
            line->onDeleted = nullptr;
            line->Hide(true);
        }
        shownSubtitles.clear();
    }
    const long next = static_cast<long>(cueIndex) + 1;
    if (next < 0 || next >= static_cast<long>(cues.size())) {
        // Clamped to the cue count, so calls past the end do not push the index on: with 5 cues it
        // stays at 5.
        cueIndex = static_cast<int>(std::min<long>(next, static_cast<long>(cues.size())));
        Stop();
        return;
    }
    cueIndex = static_cast<int>(next);
    const VoiceCue& cue = cues[static_cast<size_t>(cueIndex)];
    // Replaces the old wait, so an overrun is not carried over.
    wait = cue.pause;
    // A cue without a clip only waits its pause. With 352800 bytes of sound and a pause of 0.5,
    // the wait is about 2.5 seconds.
    if (!cue.clipName.empty()) {
        currentClip = audio->StartSound(0, cue.clipName, cue.vol, cue.pan);
        // The clip's length at the mixer's 176.4 bytes per millisecond, read
        // as 176: the next cue starts the pause after the clip ends.
        if (const SoundInstance* sound = audio->FindSound(currentClip))
            if (sound->chunk) wait += static_cast<float>(sound->chunk->alen) / 176.0f / 1000.0f;
    }
    for (const LoopTrigger& trigger : cue.loopTriggers) {
        auto loop = std::find_if(loops.begin(), loops.end(),
                                 [&trigger](const SequenceLoop& l) { return l.id == trigger.loopID; });
        if (loop == loops.end()) continue;
        AudioLooper* looper = loop->looper;
        // Without a duration the values are set at once. Otherwise the tween writes into the
        // looper's fields, which is why the destructor has to remove it.
        if (trigger.duration <= 0.0f) {
            looper->SetVolume(trigger.vol);
            looper->SetPan(trigger.pan);
        } else {
            Tween::To({{&looper->volume, trigger.vol}, {&looper->pan, trigger.pan}}, 1, 2, 0.0f, nullptr,
                      Tweener::GetInstance(), trigger.duration);
        }
    }
    for (const SubtitleTrigger& trigger : cue.subtitleTriggers) {
        if (trigger.direction) {
            auto definition = std::find_if(subtitles.begin(), subtitles.end(),
                                           [&trigger](const SubtitleDefinition& d) { return d.id == trigger.subtitleID; });
            // Without a scene nobody would draw or ever delete the line.
            if (definition == subtitles.end() || !scene) continue;
            auto* line = new Subtitle(definition->id, GetLocalString(definition->label), definition->align);
            line->SetPosition(definition->x, definition->y);
            line->Show();
            Keep(line);
            scene->AddEntity2D(line);
        } else {
            auto shown = std::find_if(shownSubtitles.begin(), shownSubtitles.end(),
                                      [&trigger](const Subtitle* s) { return s->GetId() == trigger.subtitleID; });
            if (shown == shownSubtitles.end()) continue;
            Subtitle* line = *shown;
            // Forgotten before it hides, so a later trigger with the same id finds a newer line
            // and not this one.
            Forget(line);
            line->Hide(skip);
        }
    }
}

void AudioSequencer::Stop() {
    playing = false;
    // Indefinite loops play on after the last cue; StopLoops ends those too.
    for (SequenceLoop& loop : loops)
        if (!loop.indefinite) loop.looper->Stop();
}

void AudioSequencer::StartLoops() {
    for (SequenceLoop& loop : loops) loop.looper->Play();
}

void AudioSequencer::StopLoops() {
    for (SequenceLoop& loop : loops) loop.looper->Stop();
}

void AudioSequencer::Keep(Subtitle* line) {
    shownSubtitles.push_back(line);
    // Captures this, so it must be cleared on every kept line before the sequencer goes, as the
    // destructor does.
    line->onDeleted = [this](Subtitle* gone) {
        shownSubtitles.erase(std::remove(shownSubtitles.begin(), shownSubtitles.end(), gone), shownSubtitles.end());
    };
}

void AudioSequencer::Forget(Subtitle* line) {
    line->onDeleted = nullptr;
    // The line must be in the list, since erase needs a valid position.
    shownSubtitles.erase(std::find(shownSubtitles.begin(), shownSubtitles.end(), line));
}
