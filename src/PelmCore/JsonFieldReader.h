#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace PelmCore {

// Reads typed fields out of JSON objects the way a strict decoder does: a required key that is
// missing or null, or any value of the wrong JSON type, fails the whole read; an optional key that
// is missing or null is absent; unknown keys are ignored. The first failure is kept as a
// description naming the dotted key path ("theme.fonts.sansFamily"); after it, the values handed
// back are placeholders the caller throws away.
class JsonFieldReader final {
public:
    explicit JsonFieldReader(QString *error = nullptr)
        : m_error(error)
    {}

    bool failed() const { return m_failed; }

    QString string(const QJsonObject &object, const QString &path, const char *key);
    std::optional<QString> optionalString(const QJsonObject &object, const QString &path, const char *key);
    bool boolean(const QJsonObject &object, const QString &path, const char *key);
    // A whole number that fits an int; 1.5 or "1" fail.
    int integer(const QJsonObject &object, const QString &path, const char *key);
    QJsonObject object(const QJsonObject &object, const QString &path, const char *key);
    std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &path,
                                              const char *key);

    // A required object whose keys are free and whose values are objects read by `readEntry`,
    // called with the entry's object and its key path.
    template <typename Entry, typename ReadEntry>
    QMap<QString, Entry> map(const QJsonObject &parent, const QString &path, const char *key,
                             ReadEntry readEntry)
    {
        QMap<QString, Entry> entries;
        const QJsonObject mapObject = object(parent, path, key);
        const QString mapPath = join(path, QString::fromLatin1(key));
        for (auto it = mapObject.begin(); !m_failed && it != mapObject.end(); ++it) {
            if (entryIsObject(mapPath, it.key(), it.value()))
                entries.insert(it.key(), readEntry(it.value().toObject(), join(mapPath, it.key())));
        }
        return entries;
    }

    static QString join(const QString &path, const QString &key);

private:
    QJsonValue required(const QJsonObject &object, const QString &path, const char *key);
    bool entryIsObject(const QString &path, const QString &key, const QJsonValue &value);
    void fail(const QString &path, const QString &key, const char *problem);

    QString *m_error;
    bool m_failed = false;
};

} // namespace PelmCore
