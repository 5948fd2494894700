#include "world/PropRecords.h"

#include "app/EnumDefinitions.h"
#include "puzzles/Airlock.h"
#include "puzzles/Clock.h"
#include "puzzles/Headset.h"
#include "world/EntityFactory.h"

namespace {

// @props-records
// The props read no keys of their own: the common ones follow.
Entity* BuildAirlock(EntityProperties&) { return new Airlock(); }
Entity* BuildClock(EntityProperties&) { return new Clock(); }
Entity* BuildHeadset(EntityProperties&) { return new Headset(); }

}  // namespace

void RegisterPropRecords() {
    // @props-register
    RegisterEntityBuilder(EnumDefinitions::AIRLOCK, BuildAirlock);
    RegisterEntityBuilder(EnumDefinitions::CLOCK, BuildClock);
    RegisterEntityBuilder(EnumDefinitions::HEADSET, BuildHeadset);
}
