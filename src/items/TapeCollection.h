#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/EnumDefinitions.h"
#include "scene/Entity3D.h"

class Callback;
class RoomHost;
class Tape;

// The tape shelf of the room view: a column of the owned tapes of the
// current factory that rises into view in front of the camera, from which a
// tape is chosen to play in the deck, and to which the deck returns a tape
// after its world. It follows the camera: every draw places it at an offset
// in the camera's own axes, turned toward it; opening and closing tween
// that offset.
//
// Owns its tapes through the child list; tapes keeps them in display order
// (index 0 at the top), a tape in the deck keeping its place there.
class TapeCollection : public Entity3D {
public:
    TapeCollection();
    ~TapeCollection() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;

    // factoryLabel: "FACTORY0" .. "FACTORY4" show their three tapes; any
    // other label, or none, every owned tape but the ending's.
    void Setup(RoomHost* newOwner, const std::string& factoryLabel);
    void LoadOwnedTapes(const std::string& factoryLabel);
    void SetState(EnumDefinitions::TapeCollectionState newState);
    // Takes a tape back from the deck; it becomes the shelf's. Null is
    // refused, logged.
    void ReceiveTape(Tape* tape);
    // A tape of the shelf is being deleted elsewhere (with the deck it was
    // lent to): its place stays, empty.
    void Forget(const Tape* tape);
    // The slot of a tape on the shelf; (0, 0) for any other.
    glm::vec2 GetSlotPosition(const Tape* tape) const;
    // The tape ids a factory's shelf shows of the owned ones, in id order.
    static std::vector<int> ShownTapeIds(const std::vector<int>& owned, const std::string& factoryLabel);
    // Places the shelf in front of the camera of its scene, as a draw does.
    void PlaceBeforeCamera();

    EnumDefinitions::TapeCollectionState state = EnumDefinitions::COLLECTION_CLOSED;
    bool locked = false;      // a magnetic field holds the tapes
    bool busy = false;        // a chosen tape is on its way to the deck
    bool selectable = true;   // false from a tape's return until the shelf closes
    std::vector<Tape*> tapes;  // children
    RoomHost* owner = nullptr;  // not owned
    float panelHeight = 195.0f;
    int selectedIndex = 0;
    glm::vec3 closedOffset{-10.0f, 25.0f, 15.0f};
    glm::vec3 openOffset{-10.0f, -5.0f, 15.0f};
    glm::vec3 offset{-10.0f, 25.0f, 15.0f};
    std::vector<glm::vec2> slots;

private:
    // Cancels and deletes the holder in slot, then makes a new one.
    template <typename F>
    Callback* Replace(Callback*& slot, F&& function);
    void Select(Tape* tape);
    int IndexOf(const Tape* tape) const;
    void Keep(Tape* tape);

    // Gone with the shelf, before its children: tapes then know not to call.
    std::shared_ptr<char> alive = std::make_shared<char>(0);

    Callback* selectCallback = nullptr;
    Callback* openedCallback = nullptr;
    Callback* closedCallback = nullptr;
    Callback* closeCallback = nullptr;
};
