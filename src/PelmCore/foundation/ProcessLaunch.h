#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace PelmCore {

// One program to run: no shell is involved, so every argument reaches it as it is.
struct ProcessLaunch {
    QString program;
    // After the program itself, which is the child's first argument.
    QStringList arguments;
    // The child's entire environment, as "NAME=value" entries.
    QByteArrayList environment;
    // When present, the child's whole standard input; absent, see `ProcessPolicy::inheritsInput`.
    std::optional<QByteArray> input;
    // Texts the kept standard error never shows, besides the credentials `environment` holds.
    QStringList secrets;
    // Called once, on the run's thread, as soon as the child has ended or been asked to end, before
    // it is reaped: for an owner that answers before a child slow to end is gone.
    std::function<void()> settled;
};

} // namespace PelmCore
