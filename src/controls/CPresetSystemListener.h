// The file operations of the preset-system panel. Each takes the system
// window that owns the file dialog.
#pragma once

#include "CControlListener.h"

class CPresetSystemListener : public CControlListener {
public:
    virtual void loadBank(void* parent) = 0;
    virtual void saveBank(void* parent) = 0;
    virtual void selectDefaultBank(void* parent) = 0;
    virtual void loadPreset(void* parent) = 0;
    virtual void savePreset(void* parent) = 0;
    virtual void loadMidiSettingsFile(void* parent) = 0;
    virtual void saveMidiSettingsFile(void* parent) = 0;
    virtual void clearDefaultBank(void* parent) = 0;
};
