#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "render/Color.h"
#include "scene/Entity2D.h"

class Framebuffer;

// The card of one factory on the revisit screen: the factory's shape in its
// colour, one tape icon per tape world (found or missing by the world's
// "_VISITED" key), row by row, and whether its lens was found. Owns the
// framebuffer of its shape; its icons are children.
class FactoryCard : public Entity2D {
public:
    // What the revisit screen knows of factory 0 to 4.
    struct Info {
        std::string name;     // the factory file's name
        std::string icon;     // its button's icon
        std::vector<glm::vec2> corners;  // the shape in a 300 x 300 drawing
        Color colour{1.0f, 1.0f, 1.0f, 1.0f};
        std::string lensKey;  // empty: no lens to find
        std::vector<std::vector<std::string>> tapeRows;
    };
    // An index outside 0 to 4 gives no name, no corners and white.
    static Info InfoFor(unsigned int index);
    // Where tape icon (row, column) stands on the card.
    static glm::vec2 TapeIconPosition(int row, int column);

    explicit FactoryCard(unsigned int factoryIndex);
    ~FactoryCard() override;

    unsigned int factoryIndex;
    Entity2D* preview = nullptr;  // child
    Framebuffer* previewFramebuffer = nullptr;  // owned
    std::vector<Entity2D*> tapeIcons;  // children, row by row
    Entity2D* lensIcon = nullptr;      // child; none for factory 4
};
