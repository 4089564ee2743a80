/*
 * Collects the start of a child's standard error and hands it out with credentials masked. Secrets
 * come in through the constructor, and bytes are stored raw as they arrive; masking happens when
 * the text is asked for, over the whole kept buffer, so a secret split between two appends is
 * still found.
 */
#include "PelmCore/foundation/ErrorOutput.h"

#include "PelmCore/foundation/TextFolding.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

const QString redaction = u"[redacted]"_s;

// Shorter values are left alone: redacting "1" or "yes" everywhere would hide the text, not a secret.
constexpr qsizetype shortestSecret = 8;

} // namespace

ErrorOutput::ErrorOutput(const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        QString trimmed = TextFolding::trimmed(secret);
        if (!trimmed.isEmpty() && !m_secrets.contains(trimmed))
            m_secrets.append(std::move(trimmed));
    }
}

void ErrorOutput::append(const char *data, qsizetype size)
{
    // With 4,000 bytes held and 200 arriving, 96 are stored and the cut is noted; input that
    // exactly fills the space doesn't count as cut.
    const qsizetype room = std::max<qsizetype>(kept - m_bytes.size(), 0);
    m_bytes.append(data, std::min(size, room));
    m_cut = m_cut || size > room;
}

QString ErrorOutput::text() const
{
    QString text = redacted(QString::fromUtf8(m_bytes), m_secrets);
    if (!m_cut)
        return text;
    // The cut may fall inside a secret, leaving its start, which no redaction recognises, at the end.
    for (const QString &secret : m_secrets) {
        // Whole secrets are already replaced, so the search starts one character short and goes
        // down, taking the longest match: for "abcdefgh", a text ending in "xyzabc" loses "abc".
        for (qsizetype length = std::min(text.size(), secret.size() - 1); length > 0; --length) {
            if (text.endsWith(QStringView(secret).left(length))) {
                text.chop(length);
                break;
            }
        }
    }
    return text + u"…"_s;
}

QString ErrorOutput::redacted(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        if (!secret.isEmpty())
            text.replace(secret, redaction);
    }
    static const QRegularExpression tokens(
        u"\\b(?:(?:secret|ntn)_[A-Za-z0-9_\\-]+|gh[opusr]_[A-Za-z0-9_]+|github_pat_[A-Za-z0-9_]+)"_s);
    static const QRegularExpression bearer(u"(\\bBearer\\s+)\\S+"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression authorization(u"(\\bAuthorization:\\s*(?:token|basic)\\s+)\\S+"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
    text.replace(tokens, redaction);
    // The captured scheme is put back, so "Bearer abc" becomes "Bearer [redacted]".
    text.replace(bearer, u"\\1"_s + redaction);
    text.replace(authorization, u"\\1"_s + redaction);
    return text;
}

QStringList ErrorOutput::secretsIn(const QByteArrayList &environment)
{
    // KEY counts only as the last word of a name: API_KEY matches, MONKEY and KEY_PATH don't.
    static const QRegularExpression credentialName(u"TOKEN|SECRET|PASSWORD|PASSWD|CREDENTIAL|(?:^|_)KEY$"_s,
                                                   QRegularExpression::CaseInsensitiveOption);
    QStringList secrets;
    for (const QByteArray &entry : environment) {
        const qsizetype equals = entry.indexOf('=');
        // Skips entries with no name or no equals sign, and values under eight bytes. Splitting at
        // the first equals sign keeps later ones in the value.
        if (equals <= 0 || entry.size() - equals - 1 < shortestSecret)
            continue;
        if (credentialName.match(QString::fromUtf8(entry.left(equals))).hasMatch())
            secrets.append(QString::fromUtf8(entry.mid(equals + 1)));
    }
    return secrets;
}

} // namespace PelmCore
