#include "nature/WaterVolume.h"

WaterVolume::WaterVolume() { typeName = "WATERVOLUME"; }
