/*
 * Gathers the start of a helper's standard error as raw bytes and turns it into readable text.
 * Appending fills a bounded buffer and notes whether anything was dropped. Redaction happens on
 * reading, so the buffer itself still holds what the helper wrote.
 */
#include "PelmCore/notion/HelperErrorOutput.h"

#include "PelmCore/foundation/TextFolding.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

const QString redaction = u"[redacted]"_s;

} // namespace

HelperErrorOutput::HelperErrorOutput(std::optional<QString> token)
{
    if (token) {
        QString trimmed = TextFolding::trimmed(*token);
        if (!trimmed.isEmpty())
            m_token = std::move(trimmed);
    }
}

void HelperErrorOutput::append(const char *data, qsizetype size)
{
    const qsizetype room = std::max<qsizetype>(kept - m_bytes.size(), 0);
    m_bytes.append(data, std::min(size, room));
    // Filling the room exactly is no cut: with 4,000 bytes kept, 96 more fit, while 97 set the
    // flag for good.
    m_cut = m_cut || size > room;
}

QString HelperErrorOutput::text() const
{
    QString text = redacted(QString::fromUtf8(m_bytes), m_token);
    if (!m_cut)
        return text;
    // The cut may fall inside the token, leaving its start, which no redaction recognises, at the end.
    if (m_token) {
        // The longest proper start is tried first, since a shorter match could leave part of the
        // token standing.
        for (qsizetype length = std::min(text.size(), m_token->size() - 1); length > 0; --length) {
            if (text.endsWith(QStringView(*m_token).left(length))) {
                text.chop(length);
                break;
            }
        }
    }
    return text + u"…"_s;
}

QString HelperErrorOutput::redacted(QString text, const std::optional<QString> &token)
{
    // The exact token goes first: a pattern could replace only part of a token that holds other
    // characters, and the rest would no longer match.
    if (token && !token->isEmpty())
        text.replace(*token, redaction);
    static const QRegularExpression notionToken(u"(?:secret|ntn)_[A-Za-z0-9_\\-]+"_s);
    static const QRegularExpression bearer(u"(\\bBearer\\s+)\\S+"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    text.replace(notionToken, redaction);
    text.replace(bearer, u"\\1"_s + redaction);
    return text;
}

} // namespace PelmCore
