/*
 * Supplies the locale and collator for sorting by name; each thread's collator takes the locale at
 * first use and keeps it from then on.
 */
#include "PelmCore/foundation/NameOrder.h"

namespace PelmCore::NameOrder {

QLocale locale()
{
    const QLocale user;
    if (user.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return user;
}

const QCollator &collator()
{
    thread_local const QCollator collator = [] {
        QCollator made(locale());
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

} // namespace PelmCore::NameOrder
