// The accuracy sweep of the engine's maths: every float of a domain through
// the engine's function and the C library's, against the correctly rounded
// result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tyx::sweep {

// One function on one domain. `inputs` lists the floats to check when the
// domain is a set of values (the coefficients' arguments at every rate);
// otherwise every float from `from` to `to` (inclusive, `from` <= `to`).
struct Domain {
    std::string function, description;
    float from = 0.0f, to = 0.0f;
    std::vector<float> inputs;
    float (*ours)(float) = nullptr;
    float (*library)(float) = nullptr;         // the C library's single-precision function
    long double (*reference)(float) = nullptr; // long double, within a few units of its last place
    // The correctly rounded float, by MPFR, asked where the reference cannot tell.
    float (*exact)(float) = nullptr;
};

struct Worst {
    float input = 0.0f;
    double error = 0.0; // units in the last place of the exact result
};

struct Accuracy {
    uint64_t checked = 0;
    uint64_t oursMisrounded = 0, libraryMisrounded = 0;
    Worst ours, library;
    uint64_t undecided = 0;                  // inputs the long double reference left to MPFR
    std::vector<float> oursMisroundedInputs; // the first few
};

// Every `stride`-th float of the domain (1: all of them).
Accuracy sweep(const Domain& d, int threads, int stride = 1);

std::vector<Domain> engineDomains(); // the engine's functions on the domains it uses them

} // namespace tyx::sweep
