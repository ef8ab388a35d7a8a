#pragma once
#include <QString>

// The paper orientation of a printout: set on the application's print job,
// read back by printer name. The system's printer defaults are left alone.
class ClassPrinterOrientation {
public:
    // 1 portrait, 2 landscape. True when the application's printer is usable and took the orientation.
    bool SetPrinterOrientation(long eOrientation);
    // The orientation a printout on the named printer would use (1 or 2); 0
    // when no such printer exists. `hdc` is not used.
    long GetPrinterOrientation(const QString& DeviceName, long hdc = 0);
};
