#include "states/TapeWorldState.h"

#include <glm/vec3.hpp>

#include "app/DataFile.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "items/GemPickup.h"
#include "states/RoomNavigationState.h"
#include "ui/StateManager.h"
#include "app/JsonFile.h"
#include "app/Log.h"
#include "scene/SceneManager.h"
#include "states/SceneContent.h"
#include "app/JsonNumbers.h"

namespace {

void ReadVector(const rapidjson::Value& object, const char* key, glm::vec3& out) {
    auto member = object.FindMember(key);
    if (member != object.MemberEnd() && !JsonToVec3(member->value, out))
        Log::Write(std::string("The tape world's camera \"") + key + "\" is not three numbers; it is not used.");
}

}  // namespace

TapeWorldState::TapeWorldState(const std::string& tapeName) : tapeName(tapeName) {
    Log::Write("TapeWorldState created.");
    name = "TapeWorldState";
    scene = std::make_unique<SceneManager>();
    scene->Init();
    LoadTapeWorld();
}

TapeWorldState::~TapeWorldState() = default;

void TapeWorldState::LoadTapeWorld() {
    if (!IsPlainName(tapeName)) {
        Log::Write("The tape name \"" + LogValue(tapeName) + "\" is not a plain name; no tape world is loaded.");
        return;
    }
    rapidjson::Document document;
    if (!ParseJsonFile("res/json/tapes/" + tapeName + ".json", document)) return;
    if (!document.IsObject()) {
        Log::Write("The tape world \"" + tapeName + "\" is not a JSON object; nothing is loaded.");
        return;
    }

    auto bg = document.FindMember("bgColor");
    glm::vec3 rgb;
    if (bg != document.MemberEnd() && JsonToVec3(bg->value, rgb))
        backgroundColor = Color(rgb.x / 255.0f, rgb.y / 255.0f, rgb.z / 255.0f, 1.0f);

    const SceneContentCounts counts = AddSceneContent(document, *scene);
    const bool gemTaken = GameIO::GetInstance()->GetBool(GemPickup::GemKeyOf(tapeName));
    for (Entity3D* entity : scene->entities3D) {
        auto* gem = dynamic_cast<GemPickup*>(entity);
        if (!gem) continue;
        if (gemTaken) {
            gem->SetDeleteOnRemoval(true);
            gem->MarkForRemoval();
        } else {
            gem->ownerState = this;
        }
    }

    glm::vec3 position(0.0f), look(0.0f, 0.0f, 20.0f);
    auto camera = document.FindMember("camera");
    if (camera != document.MemberEnd() && camera->value.IsObject()) {
        ReadVector(camera->value, "position", position);
        ReadVector(camera->value, "look", look);
    }
    scene->camera3D.Set(1.0f, position, look);

    Log::Write("Tape world \"" + tapeName + "\" loaded with " + std::to_string(counts.objects) + " objects, " +
               std::to_string(counts.emitters) + " emitters and " + std::to_string(counts.lights) + " lights.");
}

void TapeWorldState::Update(float dt) {
    State::Update(dt);
    if (!leaving && IsInteractionActive(Interaction::EXIT_TAPE)) {
        ExitToRoom();
        return;  // popped: this state is gone
    }
    scene->Update(dt);
}

RoomNavigationState* TapeWorldState::RoomBelow() const {
    if (!owner) return nullptr;
    const std::vector<State*>& states = owner->GetStates();
    for (size_t i = 1; i < states.size(); ++i)
        if (states[i] == this) return dynamic_cast<RoomNavigationState*>(states[i - 1]);
    return nullptr;
}

void TapeWorldState::ExitToRoom() {
    RoomNavigationState* below = RoomBelow();
    if (!below) {
        if (!exitRefusedLogged)
            Log::Write("The tape world \"" + LogValue(tapeName) + "\" has no room below to return to; its exit is ignored.");
        exitRefusedLogged = true;
        return;
    }
    leaving = true;
    Log::Write("The tape world \"" + LogValue(tapeName) + "\" is left for the room below.");
    below->pendingGem = nullptr;
    below->OnReturnFromTapeWorld();
    // This state is deleted here: nothing of it is touched afterwards.
    owner->PopState();
}

void TapeWorldState::Draw() {
    scene->clearColor = backgroundColor;
    scene->Render(false, true);
}

void TapeWorldState::OnGemCollected(Pickup* gem) {
    RoomNavigationState* below = RoomBelow();
    if (!below) {
        Log::Write("The gem of \"" + tapeName + "\" was collected with no room below to take it; it is let go.");
        if (gem) {
            scene->RemoveEntity3D(gem);
            delete gem;
        }
        return;
    }
    below->pendingGem = gem;
    below->OnReturnFromTapeWorld();
    // This state is deleted here: nothing of it is touched afterwards.
    owner->PopState();
}
