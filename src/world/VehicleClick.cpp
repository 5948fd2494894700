/*
 * Gives a picked, visible vehicle its pointer feedback and starts its departure or return on a
 * click.
 */
#include "world/VehicleClick.h"

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "hosts/ExteriorHost.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "world/PartHelpers.h"

void VehicleClick::Update(Entity3D& vehicle, ExteriorHost* owner, bool departure) {
    if (!vehicle.scene || !vehicle.visible) return;
    if (!vehicle.scene->IsPicked(vehicle.pickingColor)) return;
    // The vehicle answers the pointer even where it has no trip to offer.
    if (InputState::GetInstance()->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    if (!owner || owner->IsCinematicRunning()) return;
    if (!IsInteractionActive(Interaction::PORT_INTERACT)) return;
    // Reached when a trip is about to start: without an owner, or during a cinematic, the click is
    // not consumed here.
    ConsumeClick();
    if (departure)
        owner->StartVehicleDeparture();
    else
        owner->StartVehicleReturn();
}
