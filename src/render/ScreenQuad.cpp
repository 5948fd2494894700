#include "render/ScreenQuad.h"

void ReleaseScreenQuad() {}
