#pragma once

// The records of the decorative kinds built so far: twinkle volumes.
void RegisterDecorativeRecords();
