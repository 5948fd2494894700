#pragma once
#include <string>
#include <vector>

class Entity3D;
class ModelData;
class Texture2D;

// Small pieces the doorways of rooms and of factory exteriors share.

// A started sequence swallows the click that started it, so nothing else
// under the cursor reacts to the same press.
void ConsumeClick();

// Rewrites the part's shared texture coordinates so its pattern keeps its
// size while the part is scaled in y: v becomes v x factor. scratch is the
// caller's buffer, reused every frame.
void UploadRolledTexCoords(Entity3D* part, float factor, std::vector<float>& scratch);

// The named model or texture of a built part; one the resources lack is
// logged once per name, however many parts ask for it, and gives null.
ModelData* PartModel(const std::string& name);
Texture2D* PartTexture(const std::string& name);
// The names already reported are reported again.
void ForgetReportedParts();
