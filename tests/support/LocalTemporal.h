#pragma once
#include <QLocale>

// Sets the user's locale for the life of the object and puts the previous one back.
class LocalTemporal {
public:
    explicit LocalTemporal(const QLocale& l) : antes_(QLocale()) { QLocale::setDefault(l); }
    ~LocalTemporal() { QLocale::setDefault(antes_); }
    LocalTemporal(const LocalTemporal&) = delete;
    LocalTemporal& operator=(const LocalTemporal&) = delete;

private:
    QLocale antes_;
};
