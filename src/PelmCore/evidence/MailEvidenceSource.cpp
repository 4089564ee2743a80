#include "PelmCore/evidence/MailEvidenceSource.h"

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/evidence/EvidenceMessages.h"
#include "PelmCore/foundation/Graphemes.h"

#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

constexpr int messagesPerPage = 100;
constexpr int mailPageLimit = 20;
constexpr qsizetype subjectLimit = 240;

const QRegularExpression &totalPattern()
{
    static const QRegularExpression pattern(uR"(\((\d+) total emails\))"_s);
    return pattern;
}

const QRegularExpression &pagePattern()
{
    static const QRegularExpression pattern(uR"(Page (\d+) of (\d+))"_s);
    return pattern;
}

const QRegularExpression &rowPattern()
{
    static const QRegularExpression pattern(
        uR"(^\s*(\d+)\s{2,}.*?\s{2,}(\d{4}-\d{2}-\d{2} \d{2}:\d{2})\s{2,}(.+?)\s*$)"_s);
    return pattern;
}

const QRegularExpression &lineEnds()
{
    static const QRegularExpression pattern(u"[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"_s);
    return pattern;
}

QString confirmation(const QString &account)
{
    return u"Emails in "_s + account + u":Sent"_s;
}

// The first match's group as a whole number, when it reads as one.
std::optional<qint64> capturedNumber(const QRegularExpression &pattern, const QString &text, int group)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = match.captured(group).toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

MailEvidenceSource::MailEvidenceSource(EvidenceSourceConfiguration configuration)
    : m_configuration(std::move(configuration))
{}

QString MailEvidenceSource::account(const EvidenceSettings &settings) const
{
    return settings.contributor == u"Meris" ? m_configuration.firstPartnerMailbox
                                            : m_configuration.secondPartnerMailbox;
}

EvidenceSourceResult MailEvidenceSource::collect(const EvidenceSettings &settings, const QDateTime &) const
{
    const EvidenceCommand command(m_configuration.toolFolders, m_configuration.limits);
    const auto spark = command.path(u"spark"_s);
    if (!spark)
        return spark.error();
    const QString mailbox = account(settings);

    EvidenceRows found;
    for (int page = 1;; ++page) {
        const auto output = command.run(*spark,
                                        {u"emails"_s, mailbox + u":Sent"_s, u"--filter"_s,
                                         u"from:"_s + mailbox + u" newer_than:30d"_s, u"--page"_s,
                                         QString::number(page), u"--page-size"_s, u"100"_s},
                                        std::nullopt);
        if (!output)
            return output.error();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(*output);
        if (decoder.hasError() || !text.contains(confirmation(mailbox)))
            return PelmDataError::invalidResponse(EvidenceMessages::sparkUnconfirmed());
        const QList<ContributionEvidence> pageRows = rows(text, mailbox, settings.contributor);

        const std::optional<qint64> total = capturedNumber(totalPattern(), text, 1);
        if (total) {
            const qint64 expected = *total - (qint64(page) * messagesPerPage - messagesPerPage);
            const qint64 wanted = expected < 0 ? 0 : std::min<qint64>(expected, messagesPerPage);
            if (pageRows.size() != wanted)
                return PelmDataError::invalidResponse(EvidenceMessages::sparkFormatChanged());
        }
        found.rows.append(pageRows);

        const std::optional<qint64> pages = capturedNumber(pagePattern(), text, 2);
        if (pages && *pages <= page) {
            found.detail = EvidenceMessages::sparkDetail(found.rows.size(), mailbox);
            return found;
        }
        if (text.contains(u"No emails"_s) || total == 0) {
            found.detail = EvidenceMessages::sparkNoMail();
            return found;
        }
        if (page == mailPageLimit) {
            found.detail = EvidenceMessages::sparkPartial();
            return found;
        }
    }
}

QList<ContributionEvidence> MailEvidenceSource::rows(const QString &page, const QString &account,
                                                     const QString &contributor) const
{
    QList<ContributionEvidence> result;
    if ((account != m_configuration.firstPartnerMailbox && account != m_configuration.secondPartnerMailbox) ||
        !page.contains(confirmation(account)))
        return result;
    const QString sourceURL = u"https://"_s + m_configuration.webmailHost + u"/mail/u/?authuser="_s + account;
    const QStringList lines = page.split(lineEnds());
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = rowPattern().match(line);
        if (!match.hasMatch())
            continue;
        const QString sent = match.captured(2);
        QDateTime sentAt = QDateTime::fromString(sent, u"yyyy-MM-dd HH:mm"_s);
        if (!sentAt.isValid())
            continue;
        QString subject = match.captured(3);
        const qsizetype blanks = subject.indexOf(u"  "_s);
        if (blanks >= 0)
            subject.truncate(blanks);
        subject = Graphemes::prefix(subject, subjectLimit);
        result.append(ContributionEvidence(QString(u"mail:"_s + account + u':' + sent + u':' + subject),
                                           EvidenceKind::email, contributor, sentAt.toUTC(), subject,
                                           EvidenceMessages::mailRowDetail(account), sourceURL));
    }
    return result;
}

} // namespace PelmCore
