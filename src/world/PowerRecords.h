#pragma once

// The records and room rows of the powered mechanisms built so far: the
// blast door.
void RegisterPowerRecords();
