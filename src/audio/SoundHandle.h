#pragma once
#include <cstddef>
#include <cstdint>

// Names one play of a one-shot sound. Callers keep it, compare it and hand it
// back; once the sound has ended it names nothing, even when a later sound
// reuses the released record's memory (a plain pointer would then name the
// newer sound). The empty handle is null.
class SoundHandle {
public:
    SoundHandle() = default;
    SoundHandle(std::nullptr_t) {}

    explicit operator bool() const { return id != 0; }
    friend bool operator==(SoundHandle a, SoundHandle b) { return a.id == b.id; }
    friend bool operator!=(SoundHandle a, SoundHandle b) { return a.id != b.id; }

private:
    friend class AudioManager;
    explicit SoundHandle(uint64_t id) : id(id) {}

    uint64_t id = 0;
};
