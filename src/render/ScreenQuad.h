#pragma once

// The shared full-screen quad. Placeholder until the 2D helpers land.
void ReleaseScreenQuad();
