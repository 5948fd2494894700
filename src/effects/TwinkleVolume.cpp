#include "effects/TwinkleVolume.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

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
    instances.reserve(instances.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const glm::vec3 at(RandomFloat(-0.5f, 0.5f) * width, RandomFloat(-0.5f, 0.5f) * height,
                           RandomFloat(-0.5f, 0.5f) * depth);
        instances.push_back(glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(twinkleScale)));
    }
    return count;
}
