#pragma once

// The records of the nature kinds built so far: cloth, rope and wire.
void RegisterNatureRecords();
