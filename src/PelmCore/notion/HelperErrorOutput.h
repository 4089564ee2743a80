#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace PelmCore {

// What a helper wrote to its standard error, kept to diagnose a failed run: the first `kept`
// bytes, with the integration token and everything that looks like a credential redacted.
class HelperErrorOutput final {
public:
    static constexpr qsizetype kept = 4'096;

    // `token` is the one the helper was given; it never appears in `text`, even cut short.
    explicit HelperErrorOutput(std::optional<QString> token);

    // Bytes past what is kept are dropped.
    void append(const char *data, qsizetype size);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    QString text() const;

    // `text` without `token`, Notion tokens (`secret_…`, `ntn_…`) or bearer credentials.
    static QString redacted(QString text, const std::optional<QString> &token);

private:
    std::optional<QString> m_token;
    QByteArray m_bytes;
    bool m_cut = false;
};

} // namespace PelmCore
