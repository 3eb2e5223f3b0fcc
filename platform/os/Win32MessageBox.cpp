/*
 * Shows modal messages through MessageBoxA, passing null strings as empty ones.
 */
#include "Win32MessageBox.h"

#include "Win32Api.h"

namespace tyx::os {

void Win32MessageBox::showError(const char* caption, const char* text)
{
    MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MB_OK | MB_ICONERROR);
}

bool Win32MessageBox::askYesNo(const char* caption, const char* text)
{
    // A failed call returns 0, which counts as No.
    return MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MB_YESNO | MB_ICONWARNING) == IDYES;
}

} // namespace tyx::os
