/*
 * Builds one factory's card entirely in the constructor: it looks up the fixed data for the index,
 * draws the shape once into a framebuffer, then adds icons chosen from the saved flags. The flags
 * are read only at that moment, so a card does not follow later changes to the save. The shape's
 * texture belongs to the framebuffer and not to the child showing it, which decides the order of
 * the destructor.
 */
#include "states/FactoryCard.h"

#include <cmath>

#include "app/GameIO.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "states/MapCanvas.h"

namespace {

const int kPreviewSide = 300;

// Corners lie on a circle of radius 150 around (150, 150), the first at the right. Three corners
// give (300, 150), (75, 279.9) and (75, 20.1). The count is a divisor and must not be 0.
std::vector<glm::vec2> RegularShape(int corners) {
    std::vector<glm::vec2> out;
    const double step = 2.0 * M_PI / corners;
    for (int k = 0; k < corners; ++k)
        out.emplace_back(static_cast<float>(150.0 + 150.0 * std::cos(k * step)),
                         static_cast<float>(150.0 + 150.0 * std::sin(k * step)));
    return out;
}

// Gives one name more than the number of warps: Row("field", 2) is field, field_warp_0,
// field_warp_1. The names become save keys in the constructor, so their spelling has to match the
// saved ones.
std::vector<std::string> Row(const std::string& world, int warps) {
    std::vector<std::string> row{world};
    for (int i = 0; i < warps; ++i) row.push_back(world + "_warp_" + std::to_string(i));
    return row;
}

Entity2D* Icon(const std::string& texture, float scale, const glm::vec2& position) {
    auto* icon = new Entity2D();
    icon->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture(texture, true);
    // The origin is half the texture's size, so the icon is centred on its position; without a
    // texture it keeps its default origin.
    if (Texture2D* t = icon->material.diffuseTexture) icon->SetOrigin(t->width / 2.0f, t->height / 2.0f);
    icon->scale = glm::vec2(scale, scale);
    icon->SetPosition(position.x, position.y);
    return icon;
}

}  // namespace

FactoryCard::Info FactoryCard::InfoFor(unsigned int index) {
    Info info;
    switch (index) {
        case 0:
            // The square's corners are written out because RegularShape(4) would put its corners
            // at the middles of the edges, a square standing on its tip.
            info = {"squareFactory", "square_icon", {{0, 0}, {300, 0}, {300, 300}, {0, 300}},
                    Color(1.0f, 0.25f, 0.25f, 1.0f), "SQUARE_LENSFOUND",
                    {Row("forest", 1), Row("road", 1), Row("coast", 1)}};
            break;
        case 1:
            info = {"triangleFactory", "triangle_icon", RegularShape(3),
                    Color(53 / 255.0f, 129 / 255.0f, 194 / 255.0f, 1.0f), "TRIANGLE_LENSFOUND",
                    {Row("arboretum", 2), Row("field", 2), Row("stream", 2)}};
            break;
        case 2:
            info = {"hexFactory", "hex_icon", RegularShape(6), Color(48 / 255.0f, 167 / 255.0f, 45 / 255.0f, 1.0f),
                    "HEX_LENSFOUND", {Row("orientation", 2), Row("train", 2), Row("cave", 2)}};
            break;
        case 3:
            info = {"cylinderFactory", "circle_icon", RegularShape(18),
                    Color(208 / 255.0f, 160 / 255.0f, 15 / 255.0f, 1.0f), "CIRCLE_LENSFOUND",
                    {Row("mountain", 2), Row("ice", 2), Row("tundra", 2)}};
            break;
        case 4:
            info = {"spiralFactory", "vertical_icon", RegularShape(8), Color(0.25f, 0.25f, 0.25f, 1.0f), "",
                    {Row("alpha", 1), Row("beta", 1), Row("gamma", 1)}};
            break;
        default:
            break;
    }
    return info;
}

// Columns are 78 apart and rows 52, counted from (48, -112). Row 2, column 1 stands at (126, -8).
glm::vec2 FactoryCard::TapeIconPosition(int row, int column) {
    return glm::vec2(48.0f + 78.0f * column, 38.0f - kPreviewSide / 2.0f + 52.0f * row);
}

FactoryCard::FactoryCard(unsigned int index) : factoryIndex(index) {
    SetPosition(0.0f, 0.0f);
    const Info info = InfoFor(index);

    preview = new Entity2D();
    preview->SetPosition(0.0f, 0.0f);
    // The origin lies 16 beyond the drawing's 300 width, which sets the shape to the left of the
    // card's position, while the icons stand at positive x.
    preview->SetOrigin(316.0f, 150.0f);
    previewFramebuffer = new Framebuffer();
    previewFramebuffer->Create(kPreviewSide, kPreviewSide, true, true);
    {
        MapCanvas canvas(previewFramebuffer);
        canvas.Clear(0.0f, 0.0f, 0.0f, 1.0f);
        DrawShape2D(info.corners, false, 0.0f, 0.0f, kPreviewSide, info.colour);
    }
    preview->material.diffuseTexture = &previewFramebuffer->colorTexture;
    AddChild(preview);

    GameIO* save = GameIO::GetInstance();
    for (size_t row = 0; row < info.tapeRows.size(); ++row)
        for (size_t column = 0; column < info.tapeRows[row].size(); ++column) {
            const std::string& world = info.tapeRows[row][column];
            Entity2D* icon = Icon(save->GetBool(world + "_VISITED") ? "tape_found_icon" : "tape_missing_icon", 0.5f,
                                  TapeIconPosition(static_cast<int>(row), static_cast<int>(column)));
            tapeIcons.push_back(icon);
            AddChild(icon);
        }

    if (index != 4) {
        const bool found = !info.lensKey.empty() && save->GetBool(info.lensKey);
        // Its y of 112 mirrors the first tape row's -112, placing the lens at the opposite end of
        // the card.
        lensIcon = Icon(found ? "lens_found_icon" : "lens_missing_icon", 0.35f,
                        glm::vec2(42.0f, kPreviewSide / 2.0f - 38.0f));
        AddChild(lensIcon);
    }
}

FactoryCard::~FactoryCard() {
    // The texture is a member of the framebuffer deleted next. The base class destructor runs
    // after this body, so the child must no longer point at it by then.
    if (preview) preview->material.diffuseTexture = nullptr;
    delete previewFramebuffer;
    previewFramebuffer = nullptr;
}
