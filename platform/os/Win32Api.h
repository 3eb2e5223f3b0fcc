// <windows.h> as the Windows platform files use it: without the min/max
// macros, and without the MessageBox macro, which would rename our own
// tyx::os::MessageBox class in any file that includes both.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commdlg.h>

#undef MessageBox
