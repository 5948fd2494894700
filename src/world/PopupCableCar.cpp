#include "world/PopupCableCar.h"

#include <cmath>

#include "render/ShaderLibrary.h"

PopupCableCar::PopupCableCar(float angle, ExteriorHost* ownerState, bool mirrored)
    : angle(angle), ownerState(ownerState), mirrored(mirrored) {
    SetPickable(true);
    // Its parts are modelled upside down.
    SetScale(1.85f, -1.85f, 1.85f);
    const float turned = angle + 3.14159265f / 2.0f;
    SetPosition(-80.0f * std::cos(turned), 400.0f, 600.0f - 80.0f * std::sin(turned));
    overrideShader = ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");
}
