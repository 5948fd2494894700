#include "world/Factory.h"

void Factory::ClearCache() {}
