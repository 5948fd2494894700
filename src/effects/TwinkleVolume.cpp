#include "effects/TwinkleVolume.h"

#include <cmath>

#include "app/Log.h"
#include "app/Random.h"

void TwinkleVolume::Generate() {
    const double wanted = static_cast<double>(width) * height * depth * density;
    int count = 0;
    if (std::isfinite(wanted) && wanted > 0.0) count = wanted < kMaxTwinkles ? static_cast<int>(wanted) : kMaxTwinkles;
    if (count == kMaxTwinkles && wanted > kMaxTwinkles)
        Log::Write("A twinkle volume asked for more than " + std::to_string(kMaxTwinkles) + " twinkles; it gets " +
                   std::to_string(kMaxTwinkles) + ".");
    for (int i = 0; i < count; ++i) {
        auto* twinkle = new Entity3D();
        twinkle->SetPosition(RandomFloat(-0.5f, 0.5f) * width, RandomFloat(-0.5f, 0.5f) * height,
                             RandomFloat(-0.5f, 0.5f) * depth);
        twinkle->SetScale(twinkleScale, twinkleScale, twinkleScale);
        twinkle->material.alpha = alpha;
        AddChild(twinkle);
    }
}
