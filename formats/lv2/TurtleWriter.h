// Writes the bundle's description from the tables the code reads: the
// parameter table (names), the LV2 port table (symbols, kinds, ranges) and
// a bank (defaults from its first program, one preset per program).
// Run at build time by tyx70-lv2-ttl on presets/factory.tyb.
#pragma once

#include "PresetFiles.h"

#include <string>

namespace tyx::lv2 {

class TurtleWriter {
public:
    // withUi false: a bundle without the panel (a build without the editor).
    TurtleWriter(const BankRecords& bank, std::string binary, bool withUi = true)
        : bank(bank), binary(std::move(binary)), withUi(withUi)
    {}

    std::string manifest() const;    // manifest.ttl
    std::string description() const; // Tyx70.ttl: the plug-in and its UI
    std::string presets() const;     // presets.ttl

    static std::string presetUri(int program);
    // A decimal that reads back as exactly this float ("0.5", "0.100000001").
    static std::string number(float x);

private:
    std::string port(int parameter) const;
    std::string uiBinary() const;

    const BankRecords& bank;
    std::string binary;
    bool withUi;
};

} // namespace tyx::lv2
