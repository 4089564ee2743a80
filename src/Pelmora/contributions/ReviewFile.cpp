/*
 * Supplies the separate steps of an export: choosing a path, writing a moment as text, encoding
 * the document and storing the bytes. The steps share no state, so a caller can replace the dialog
 * with another ChooseLocation function.
 */
#include "Pelmora/contributions/ReviewFile.h"

#include "PelmCore/json/JsonWriter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Pelmora::ReviewFile {

namespace {

// Where the dialog starts: the user's documents folder, or the home folder where there is none.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

ChooseLocation saveDialog()
{
    return [](QWidget *parent, const QString &fileName) -> std::optional<QString> {
        const QString path =
            QFileDialog::getSaveFileName(parent, QString(), QDir(startFolder()).filePath(fileName));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
}

QString date(const QDateTime &moment)
{
    QDateTime utc = moment.toUTC();
    // Rebuilding the time without milliseconds cuts instead of rounding: 08:30:59.900 becomes
    // 08:30:59.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

QByteArray encode(const QJsonObject &document)
{
    PelmCore::JsonWriter::Options options;
    options.layout = PelmCore::JsonWriter::Layout::Pretty;
    options.slashes = PelmCore::JsonWriter::Slashes::Escaped;
    return PelmCore::JsonWriter::write(document, options);
}

std::optional<QString> write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The bytes go to a temporary file that takes the target's place only in commit(). On a short
    // write the return skips commit(), so an existing file stays as it was. An empty result means
    // success.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace Pelmora::ReviewFile
