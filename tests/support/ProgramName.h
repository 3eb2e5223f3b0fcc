// A program's name as a string, for comparing in tests.
#pragma once

#include "CProgram.h"

#include <string>

namespace tyx::test {

inline std::string nameOf(const CProgram& program)
{
    char name[CProgram::kNameSize];
    program.getName(name);
    return name;
}

} // namespace tyx::test
