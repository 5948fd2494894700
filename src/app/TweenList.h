#pragma once

struct TweenRecord;

// The tweens that must never outlive some object: that object holds one of
// these, and its destruction cancels them all. Cancelling only marks a tween
// removed, so it is safe at any moment, also from inside a completion that the
// engine is running; the engine frees the record after its walk.
class TweenList {
public:
    // Which of a record's two link slots this list threads through.
    enum Slot { OWNER = 0, COMPLETION = 1 };

    explicit TweenList(Slot slot) : slot(slot) {}
    // A copied object has scheduled nothing yet.
    TweenList(const TweenList& other) : slot(other.slot) {}
    TweenList& operator=(const TweenList&) { return *this; }
    ~TweenList() { CancelAll(); }

    void CancelAll();
    bool Empty() const { return head == nullptr; }

    // For the engine.
    void Link(TweenRecord* record);
    static void Unlink(TweenRecord* record, Slot slot);

private:
    TweenRecord* head = nullptr;
    Slot slot;
};
