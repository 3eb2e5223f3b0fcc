#include "Win32MessageBox.h"

#include "Win32Api.h"

namespace tyx::os {

void Win32MessageBox::showError(const char* caption, const char* text)
{
    MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MB_OK | MB_ICONERROR);
}

} // namespace tyx::os
