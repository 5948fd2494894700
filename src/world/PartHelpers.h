#pragma once
#include <string>
#include <vector>

class Entity3D;

// Small pieces the doorways of rooms and of factory exteriors share.

// A started sequence swallows the click that started it, so nothing else
// under the cursor reacts to the same press.
void ConsumeClick();

// Rewrites the part's shared texture coordinates so its pattern keeps its
// size while the part is scaled in y: v becomes v x factor. scratch is the
// caller's buffer, reused every frame.
void UploadRolledTexCoords(Entity3D* part, float factor, std::vector<float>& scratch);
