#pragma once

#include <QString>

namespace PelmCore {

// A brand file that decodes but breaks one of the loader's rules: the rule's code (1 to 8) and its
// message, which is the whole description of the failure.
struct BrandError {
    int code = 0;
    QString message;

    static QString domain() { return QStringLiteral("Brand"); }

    friend bool operator==(const BrandError &, const BrandError &) = default;
};

} // namespace PelmCore
