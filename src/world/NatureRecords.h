#pragma once

// The records of the nature kinds built so far: cloth, flag, rope and wire.
void RegisterNatureRecords();
