#include "scene/Entity2D.h"

void Entity2D::DestroySharedQuad() {}
