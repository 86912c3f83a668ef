#pragma once

#include <array>
#include <vector>

// One period of a band-limited square wave for each number of odd harmonics a note can carry:
// the Fourier series sin(kx)/k over odd k, cut after the last harmonic below the limit. A
// note reads its table with linear interpolation: the table is periodic with the note, so
// what interpolation adds are harmonics of the note too, 100 dB down.
class SquareTables {
public:
    static constexpr int size = 4096;        // samples a period
    static constexpr int maxharmonics = 91;  // odd harmonics of 110 Hz, the lowest letter, under 20 kHz

    // Built once on first use, in a few milliseconds (most of it the first touch of its
    // memory): before the audio thread needs it.
    static const SquareTables& get();

    // size + 1 values (the first repeated at the end), for 1..maxharmonics odd harmonics.
    const float* table(int oddharmonics) const;

private:
    SquareTables();
    std::vector<float> values_;  // maxharmonics tables of size + 1
};
