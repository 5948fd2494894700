#pragma once
#include <glm/vec2.hpp>

// Where the cursor that drags a cog arm or slide stands: the mouse in the
// keyboard-and-mouse mode, the room view's pad cursor in a pad mode. A pad
// grab outside a room view has no cursor to follow: false, cursor untouched.
bool ReadGrabCursor(bool inRoomView, glm::vec2& cursor);
