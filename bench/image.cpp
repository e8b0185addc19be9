// Time to take a whole memory image into the parameter objects and write
// it back (top-level extract, then format), per image.
#include "core/personality.h"

#include <chrono>
#include <cstdio>
#include <random>

int main(int argc, char** argv) {
    long rounds = argc > 1 ? std::atol(argv[1]) : 20000;
    std::mt19937 gen(1);
    Personality p;
    for (auto& b : p.image) b = (unsigned char)gen();
    p.extract(p.image);
    p.format(p.image); // an image the program wrote

    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    for (long i = 0; i < rounds; ++i) {
        p.extract(p.image);
        p.format(p.image);
    }
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / (double)rounds;
    std::printf("extract + format of one %zu-byte image: %.2f us (%ld rounds)\n", imageSize, us, rounds);
    return 0;
}
