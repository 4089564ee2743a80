#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace Pelmora {

// The review files the Contributions area exports: pretty-printed JSON with sorted keys and escaped
// slashes, dates as UTC internet date-times, written atomically where the user chooses.
namespace ReviewFile {

// Asks where to save, proposing `fileName`; absent when the user cancels.
using ChooseLocation = std::function<std::optional<QString>(QWidget *parent, const QString &fileName)>;
// The platform's save dialog, opening in the user's documents folder (the home folder where there
// is none).
ChooseLocation saveDialog();

// "2026-03-10T08:30:00Z": UTC, whole seconds.
QString date(const QDateTime &moment);
QByteArray encode(const QJsonObject &document);
// Replaces any file at `path` in one step; the reason for the user when it fails, nothing left
// behind.
std::optional<QString> write(const QString &path, const QByteArray &bytes);

} // namespace ReviewFile

} // namespace Pelmora
