#pragma once
#include <array>
#include <string>
#include <vector>

// How far one read-back picture is from another as an eye would judge it:
// the peak signal-to-noise ratio over every channel compared, and the share
// of pixels that differ by more than a few levels in any channel.
struct PictureDifference {
    double psnr = 0.0;          // dB; infinite for equal pictures
    double outlierShare = 0.0;  // 0 to 1
    int most = 0;               // the largest difference of one channel, 0 to 255
    std::string Describe() const;
};

// Pictures as rows of RGBA bytes; the first `channels` of each are compared.
PictureDifference ComparePictures(const std::vector<std::array<unsigned char, 4>>& picture,
                                  const std::vector<std::array<unsigned char, 4>>& reference, int channels,
                                  int outlierLevel = 8);
