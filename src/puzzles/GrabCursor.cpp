/*
 * Picks the drag cursor by input mode; inRoomView matters only when the mode is not 0.
 */
#include "puzzles/GrabCursor.h"

#include "app/InputState.h"

bool ReadGrabCursor(bool inRoomView, glm::vec2& cursor) {
    const InputState* input = InputState::GetInstance();
    if (input->inputMode == 0) {
        cursor = input->mousePosition;
        return true;
    }
    if (!inRoomView) return false;
    cursor = input->gamepadCursorPosition;
    return true;
}
