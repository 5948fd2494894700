#pragma once
#include <functional>
#include <string>

#include "scene/Entity2D.h"

class Callback;
class Framebuffer;

// One line of voice-over text on screen: the text rendered once in
// "BebasNeueBold", anchored at its left edge, right edge or centre, and
// drawn through "Displace2D" so that it wavers. A displacement map of
// random coloured squares, added to every frame, pushes its pixels by a
// magnitude that is large while the line fades in, settles low, spikes now
// and then, and grows again while it fades out.
//
// Made, shown and hidden by a voice-over sequence, which adds it to its
// owner's scene as a root; the scene deletes it once it has been hidden.
// Owns its text texture, its displacement framebuffer and its hide
// callback.
class Subtitle : public Entity2D {
public:
    Subtitle(int id, const std::string& text, const std::string& align);
    ~Subtitle() override;

    // Drawn in the colour pass only.
    void Draw(char pass, Entity* exclude = nullptr) override;

    // Fades in over 0.5 s; magnitude settles at 2.
    void Show();
    // Fades out over 0.5 s and leaves the scene; at once when immediate. A
    // second hide restarts the fade and still leaves only once.
    void Hide(bool immediate);
    // Adds twelve squares to the displacement map (made, and cleared, the
    // first time) and now and then a spike of the magnitude.
    void RefreshDisplaceTexture();

    int GetId() const { return id; }
    const std::string& GetText() const { return text; }
    const std::string& GetAlign() const { return align; }
    float GetMagnitude() const { return magnitude; }
    float GetBaseMagnitude() const { return baseMagnitude; }
    Framebuffer* GetDisplaceBuffer() const { return displaceBuffer; }

    // Told when the subtitle is deleted, for whoever keeps a pointer to it
    // (the sequence that showed it). Cleared by that keeper when it goes.
    std::function<void(Subtitle*)> onDeleted;

private:
    int id;
    std::string text;
    std::string align;
    float baseMagnitude = 0.0f;
    float magnitude = 128.0f;
    Framebuffer* displaceBuffer = nullptr;  // owned
    Callback* hideCallback = nullptr;       // owned
};
