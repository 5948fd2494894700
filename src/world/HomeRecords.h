#pragma once

// The records of the home room's kinds: its radio, light switch, sockets,
// lens slide, light cone, lasers and proto gem.
void RegisterHomeRecords();
