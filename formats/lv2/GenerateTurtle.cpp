// tyx70-lv2-ttl: writes the bundle's Turtle files from a bank file (the
// build passes presets/factory.tyb), and, for the tests, turns port values
// into the parameter values a VST host would set.
//
//   tyx70-lv2-ttl [--no-ui] BANK.tyb OUTDIR BINARY    manifest.ttl, Tyx70.ttl, presets.ttl
//                                                  (--no-ui: a bundle without the panel)
//   tyx70-lv2-ttl --parameters SYMBOL=VALUE...  one "Name=value" per argument
#include "Lv2PortMap.h"
#include "ParameterInfo.h"
#include "TurtleWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::lv2;

int parameters(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        const std::string symbol = eq ? std::string(argv[i], (size_t)(eq - argv[i])) : std::string(argv[i]);
        const int p = parameterForSymbol(symbol.c_str());
        if (!eq || p < 0) {
            std::fprintf(stderr, "tyx70-lv2-ttl: no port '%s'\n", argv[i]);
            return 1;
        }
        std::printf("%s=%s\n", kParameters[p].name,
                    TurtleWriter::number(toParameterValue(p, std::strtof(eq + 1, nullptr))).c_str());
    }
    return 0;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return (bool)out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--parameters") == 0) return parameters(argc, argv);
    const bool withUi = !(argc >= 2 && std::strcmp(argv[1], "--no-ui") == 0);
    if (!withUi) {
        --argc;
        ++argv;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: tyx70-lv2-ttl [--no-ui] BANK.tyb OUTDIR BINARY | --parameters SYMBOL=VALUE...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BankRecords bank;
    if (const char* error = decodeBank(data.data(), data.size(), bank)) {
        std::fprintf(stderr, "tyx70-lv2-ttl: %s: %s\n", argv[1], error);
        return 1;
    }
    const TurtleWriter writer(bank, argv[3], withUi);
    const std::string dir = argv[2];
    if (!writeFile(dir + "/manifest.ttl", writer.manifest()) || !writeFile(dir + "/Tyx70.ttl", writer.description()) ||
        !writeFile(dir + "/presets.ttl", writer.presets())) {
        std::fprintf(stderr, "tyx70-lv2-ttl: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
