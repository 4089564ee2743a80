#pragma once

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <functional>

namespace Pelmora {

// What the pages read the time from: the moment, the time zone days are counted in and the locale
// dates are written in. The application uses the system's; tests pin all three.
struct PageClock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;
};

} // namespace Pelmora
