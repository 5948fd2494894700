#pragma once

// The records and room rows of the powered mechanisms built so far: the
// big button, the blast door and the indicators (the door indicator's
// room row is with the locks').
void RegisterPowerRecords();
