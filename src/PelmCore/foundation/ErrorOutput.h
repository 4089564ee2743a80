#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace PelmCore {

// What a child process wrote to its standard error, kept to diagnose a failed run: the first
// `kept` bytes, with the secrets it was given and everything that looks like a credential redacted.
class ErrorOutput final {
public:
    static constexpr qsizetype kept = 4'096;

    ErrorOutput() = default;
    // `secrets` (trimmed; blank ones are dropped) never appear in `text`, even cut short.
    explicit ErrorOutput(const QStringList &secrets);

    // Bytes past what is kept are dropped.
    void append(const char *data, qsizetype size);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    QString text() const;

    // `text` without `secrets`, Notion tokens (`secret_…`, `ntn_…`), GitHub tokens (`ghp_…`,
    // `gho_…`, `github_pat_…` and their kin) or the credential of an Authorization header.
    static QString redacted(QString text, const QStringList &secrets);

    // The values of the variables in `environment` ("NAME=value" entries) whose name says they
    // hold a credential (a token, key, secret or password), for `secrets`.
    static QStringList secretsIn(const QByteArrayList &environment);

private:
    QStringList m_secrets;
    QByteArray m_bytes;
    bool m_cut = false;
};

} // namespace PelmCore
