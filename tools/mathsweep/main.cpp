// tyx70-mathsweep: the exhaustive accuracy sweep of the engine's maths
// (src/maths/Maths.h) against MPFR, and the generator of its tables.
//
//   tyx70-mathsweep [--threads N] [--sample N] [--only FUNCTION] [--out FILE]
//   tyx70-mathsweep --tables > src/maths/MathsTables.h
//
// The sweep writes a Markdown table (default: standard output): per
// function and domain, the floats checked, the largest error in units in the
// last place and the count of results that are not correctly rounded, of
// the engine's function and of the C library's. --sample N checks every
// N-th float only (a quick look; the table then says so).
#include "Sweep.h"
#include "TableGenerator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string row(const tyx::sweep::Domain& d, const tyx::sweep::Accuracy& a)
{
    char text[512];
    std::snprintf(text, sizeof text, "| `%s` | %s | %llu | %.4f (at %a) | %llu | %.4f (at %a) | %llu |\n",
                  d.function.c_str(), d.description.c_str(), (unsigned long long)a.checked, a.ours.error, a.ours.input,
                  (unsigned long long)a.oursMisrounded, a.library.error, a.library.input,
                  (unsigned long long)a.libraryMisrounded);
    return text;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: tyx70-mathsweep [--threads N] [--sample N] [--only FUNCTION] [--out FILE] | --tables\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int threads = 4, stride = 1;
    std::string only, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--tables") {
            std::fputs(tyx::sweep::generateTables().c_str(), stdout);
            return 0;
        } else if (a == "--threads" && hasValue) {
            threads = std::atoi(argv[++i]);
        } else if (a == "--sample" && hasValue) {
            stride = std::atoi(argv[++i]);
        } else if (a == "--only" && hasValue) {
            only = argv[++i];
        } else if (a == "--out" && hasValue) {
            out = argv[++i];
        } else {
            return usage();
        }
    }
    if (threads < 1 || stride < 1) return usage();

    std::string table = "| function | domain | floats | engine: max error (ulp) | engine: not correctly rounded "
                        "| C library: max error (ulp) | C library: not correctly rounded |\n"
                        "|---|---|---|---|---|---|---|\n";
    std::string misrounded;
    for (const auto& d : tyx::sweep::engineDomains()) {
        if (!only.empty() && d.function != only) continue;
        const auto start = std::chrono::steady_clock::now();
        const tyx::sweep::Accuracy a = tyx::sweep::sweep(d, threads, stride);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%s, %s: %llu floats in %.0f s (%llu decided by MPFR)\n", d.function.c_str(),
                     d.description.c_str(), (unsigned long long)a.checked, seconds, (unsigned long long)a.undecided);
        table += row(d, a);
        if (!a.oursMisroundedInputs.empty()) {
            misrounded += "- `" + d.function + "`, " + d.description + ":";
            for (float x : a.oursMisroundedInputs) {
                char text[32];
                std::snprintf(text, sizeof text, " %a", x);
                misrounded += text;
            }
            misrounded += a.oursMisrounded > a.oursMisroundedInputs.size() ? " ...\n" : "\n";
        }
    }
    std::string doc = "# Accuracy of the engine's maths\n\n"
                      "Written by `tyx70-mathsweep` (tools/mathsweep)";
    if (stride > 1) doc += ", checking every " + std::to_string(stride) + "th float only";
    doc += ". The exact results come from long double, and from MPFR (at float\n"
           "precision, correctly rounded) wherever the long double lies within 2^-30 ulp of a\n"
           "midpoint between two floats. An error is in units in the last place of the float\n"
           "binade of the exact result; a correctly rounded result is at most 0.5 off. The C\n"
           "library is the one the sweep ran with (glibc on Linux).\n\n" +
           table;
    if (!misrounded.empty())
        doc +=
            "\nInputs where the engine's result is not the correctly rounded one (at most 64 each):\n\n" + misrounded;
    if (out.empty()) {
        std::fputs(doc.c_str(), stdout);
        return 0;
    }
    FILE* f = std::fopen(out.c_str(), "w");
    if (f == nullptr || std::fputs(doc.c_str(), f) < 0 || std::fclose(f) != 0) {
        std::fprintf(stderr, "tyx70-mathsweep: could not write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
