#pragma once
// Reads what SDL's disk audio driver has rendered so far: 16-bit stereo at 44.1 kHz, written
// as it plays, so a stretch of game time is a stretch of the file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class DiskOutput {
  public:
    static constexpr int kBytesPerSecond = 44100 * 2 * 2;

    explicit DiskOutput(std::string path) : path_(std::move(path)) {}

    // Bytes written so far: a mark in the rendered timeline.
    long Mark() const {
        std::error_code ec;
        auto size = std::filesystem::file_size(path_, ec);
        return ec ? 0 : static_cast<long>(size);
    }

    // Root mean square (full scale 1) between two marks, leaving out `marginSeconds` at
    // each end for the mixer's buffering.
    double Rms(long from, long to, double marginSeconds = 0.08) const {
        const long margin = static_cast<long>(marginSeconds * kBytesPerSecond) & ~3L;
        from += margin;
        to -= margin;
        if (to <= from)
            return std::nan("");
        std::FILE* f = std::fopen(path_.c_str(), "rb");
        if (!f)
            return std::nan("");
        std::vector<std::int16_t> samples(static_cast<std::size_t>((to - from) / 2));
        std::fseek(f, from & ~3L, SEEK_SET);
        std::size_t got = std::fread(samples.data(), 2, samples.size(), f);
        std::fclose(f);
        if (got == 0)
            return std::nan("");
        double sum = 0;
        for (std::size_t i = 0; i < got; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(got)) / 32768.0;
    }

  private:
    std::string path_;
};

}  // namespace testing_support
