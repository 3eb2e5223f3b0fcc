// The constants and tables of the engine's maths (src/maths/MathsTables.h),
// computed with MPFR.
#pragma once

#include <string>

namespace tyx::sweep {

std::string generateTables(); // the header's whole text

} // namespace tyx::sweep
