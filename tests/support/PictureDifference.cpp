/*
 * Compares two pictures pixel by pixel in one pass, gathering squared differences, the largest
 * difference and the pixels beyond a level, then turns the sums into a ratio in dB and a share.
 */
#include "support/PictureDifference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

std::string PictureDifference::Describe() const {
    char text[96];
    std::snprintf(text, sizeof text, "PSNR %.2f dB, %.4f %% of pixels beyond 8 levels, most %d", psnr,
                  outlierShare * 100.0, most);
    return text;
}

PictureDifference ComparePictures(const std::vector<std::array<unsigned char, 4>>& picture,
                                  const std::vector<std::array<unsigned char, 4>>& reference, int channels,
                                  int outlierLevel) {
    PictureDifference result;
    const size_t count = std::min(picture.size(), reference.size());
    // Two empty pictures also end here, which keeps the divisions below from dividing by zero.
    if (count == 0 || picture.size() != reference.size()) {
        // Pictures of different sizes are as far apart as pictures can be.
        result.psnr = 0.0;
        result.outlierShare = 1.0;
        result.most = 255;
        return result;
    }
    double squares = 0.0;
    size_t outliers = 0;
    for (size_t i = 0; i < count; ++i) {
        bool outlier = false;
        // channels must lie between 1 and 4, the size of a pixel's array.
        for (int c = 0; c < channels; ++c) {
            const int d = std::abs(int(picture[i][c]) - int(reference[i][c]));
            squares += double(d) * double(d);
            result.most = std::max(result.most, d);
            outlier = outlier || d > outlierLevel;
        }
        // A pixel counts once however many channels differ, and a difference equal to outlierLevel
        // does not count.
        if (outlier) ++outliers;
    }
    // Two pixels of 4 channels with a single difference of 10 give 100 / 8 = 12.5, so about 37.16
    // dB, and an outlier share of 0.5 at level 8.
    const double meanSquare = squares / (double(count) * channels);
    result.psnr = meanSquare == 0.0 ? std::numeric_limits<double>::infinity()
                                    : 10.0 * std::log10(255.0 * 255.0 / meanSquare);
    result.outlierShare = double(outliers) / double(count);
    return result;
}
