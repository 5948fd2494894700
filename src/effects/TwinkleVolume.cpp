#include "effects/TwinkleVolume.h"

#include <cmath>

#include "app/Log.h"
#include "app/Random.h"

double TwinkleVolume::WantedTwinkles() const {
    const double wanted = std::trunc(static_cast<double>(width) * height * depth * density);
    return std::isfinite(wanted) && wanted > 0.0 ? wanted : 0.0;
}

void TwinkleVolume::Generate() {
    GenerateAtMost(kMaxTwinkles);
    if (WantedTwinkles() > kMaxTwinkles)
        Log::Write("A twinkle volume asked for more than " + std::to_string(kMaxTwinkles) + " twinkles; it gets " +
                   std::to_string(kMaxTwinkles) + ".");
}

int TwinkleVolume::GenerateAtMost(int limit) {
    const double wanted = WantedTwinkles();
    const int count = limit <= 0 ? 0 : (wanted < limit ? static_cast<int>(wanted) : limit);
    for (int i = 0; i < count; ++i) {
        auto* twinkle = new Entity3D();
        twinkle->SetPosition(RandomFloat(-0.5f, 0.5f) * width, RandomFloat(-0.5f, 0.5f) * height,
                             RandomFloat(-0.5f, 0.5f) * depth);
        twinkle->SetScale(twinkleScale, twinkleScale, twinkleScale);
        twinkle->material.alpha = alpha;
        AddChild(twinkle);
    }
    return count;
}
