#include "PelmCore/evidence/MailEvidenceSource.h"

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/evidence/EvidenceMessages.h"
#include "PelmCore/foundation/Graphemes.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <iterator>
#include <optional>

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

// The characters the row layout is made of, as a regular expression's "\s" and "\d" read them.
bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A send time as the listing writes it, "yyyy-MM-dd HH:mm", at `at`.
bool isSendTime(QStringView line, qsizetype at)
{
    static constexpr char16_t shape[] = u"0000-00-00 00:00";
    if (line.size() - at < qsizetype(std::size(shape)) - 1)
        return false;
    for (qsizetype i = 0; i + 1 < qsizetype(std::size(shape)); ++i) {
        const QChar c = line[at + i];
        if (shape[i] == u'0' ? !isDigit(c) : c != QChar(shape[i]))
            return false;
    }
    return true;
}

struct RowLine {
    QStringView sent;
    QStringView subject;
};

// One message line, as the pattern
//   ^\s*(\d+)\s{2,}.*?\s{2,}(\d{4}-\d{2}-\d{2} \d{2}:\d{2})\s{2,}(.+?)\s*$
// reads it, in one pass: a backtracking search for that pattern takes time that grows with the
// square of a line's length, and one line of blanks stalled the whole run. Which send time the
// pattern settles on follows its backtracking order: the first one after the blanks that follow
// the sequence number, and only failing that one right after those blanks (the column between
// them being empty).
std::optional<RowLine> rowLine(QStringView line)
{
    const qsizetype size = line.size();
    qsizetype at = 0;
    while (at < size && isBlank(line[at]))
        ++at;
    const qsizetype number = at;
    while (at < size && isDigit(line[at]))
        ++at;
    if (at == number)
        return std::nullopt;
    const qsizetype gap = at;
    while (at < size && isBlank(line[at]))
        ++at;
    const qsizetype afterGap = at;
    if (afterGap - gap < 2)
        return std::nullopt;
    qsizetype last = size - 1;
    while (last >= 0 && isBlank(line[last]))
        --last;

    // The subject after a send time at `sent`: from the blanks' end to the last character that is
    // no blank; a line that ends in blanks there keeps its very last one.
    const auto rowAt = [&](qsizetype sent) -> std::optional<RowLine> {
        if (!isSendTime(line, sent))
            return std::nullopt;
        const qsizetype end = sent + 16;
        qsizetype subject = end;
        while (subject < size && isBlank(line[subject]))
            ++subject;
        if (subject - end < 2)
            return std::nullopt;
        if (subject < size)
            return RowLine{line.sliced(sent, 16), line.sliced(subject, last + 1 - subject)};
        if (subject - end < 3)
            return std::nullopt;
        return RowLine{line.sliced(sent, 16), line.sliced(size - 1, 1)};
    };
    for (qsizetype sent = afterGap + 3; sent < size; ++sent) {
        if (isBlank(line[sent - 1]) && isBlank(line[sent - 2]) && isDigit(line[sent])) {
            if (const std::optional<RowLine> row = rowAt(sent))
                return row;
        }
    }
    if (afterGap - gap >= 4)
        return rowAt(afterGap);
    return std::nullopt;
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
        const std::optional<RowLine> row = rowLine(line);
        if (!row)
            continue;
        const QString sent = row->sent.toString();
        QDateTime sentAt = QDateTime::fromString(sent, u"yyyy-MM-dd HH:mm"_s);
        if (!sentAt.isValid())
            continue;
        QString subject = row->subject.toString();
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
