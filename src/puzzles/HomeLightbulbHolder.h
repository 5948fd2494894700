#pragma once
#include <glm/vec3.hpp>

#include "puzzles/ItemSocket.h"

class PointLight;

// The home room's lamp socket: a lightbulb seated in it lights up, and its
// light hangs two units below the socket. Disabled, the light reaches
// nowhere.
//
// The light is in this entity's own light list: it enters and leaves the
// scene with the socket and dies with it.
class HomeLightbulbHolder : public ItemSocket {
public:
    HomeLightbulbHolder();
    ~HomeLightbulbHolder() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override { WriteTagAndTransform(writer, "HOMELIGHTBULBHOLDER"); }

    PointLight* GetLight() const { return light; }

    static const SocketSeat kSeat;
    glm::vec3 lightOffset{0.0f, 2.0f, 0.0f};

protected:
    void OnSeated() override;

private:
    PointLight* light = nullptr;  // in the entity's light list
};
