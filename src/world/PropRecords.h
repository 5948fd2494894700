#pragma once

// The records of the rooms' props: the airlock, the clock and the headset.
void RegisterPropRecords();
