/*
 * Turns Notion page Markdown into text for display, one line at a time. The render loop copies
 * fence lines and fenced lines unchanged and hands the others to a tag pass, which drops known
 * tags outside code spans and puts links or plain labels in place of page and database mentions. A
 * mention's address comes from the tag's attribute text and must pass the Notion address check
 * before it becomes a link. Titles come from a lookup that lives for one render call, so its index
 * serves every line of that call and no state outlives it.
 */
#include "PelmCore/markup/NotionMarkupDisplay.h"

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/NotionWeb.h"
#include "PelmCore/records/PelmCollection.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore::NotionMarkupDisplay {

namespace {

// Compiled once on first use and only read afterwards, from any thread.
const QRegularExpression &tagPattern()
{
    // Group 1 holds the slash of a closing tag and group 2 the name, matched in lower case only.
    // Attribute text may hold neither angle bracket, so a tag with one inside a quoted value does
    // not match and stays as written.
    static const QRegularExpression pattern = [] {
        QRegularExpression compiled(
            uR"(<(/?)(mention-page|mention-user|mention-date|database|callout|columns|column|details|)"
            uR"(summary|synced-block|child-page|child-database|bookmark|embed|file|video|audio|pdf|)"
            uR"(image|table|table-row|table-cell|toggle)(?:\s+[^<>]*?)?\s*/?>)"_s);
        compiled.optimize();
        return compiled;
    }();
    return pattern;
}

const QRegularExpression &inlineCodePattern()
{
    // A span closes at the next run equal to its opening backticks, and a backtick right after a
    // backslash does not open one.
    static const QRegularExpression pattern = [] {
        QRegularExpression compiled(uR"((?<!\\)(`+)(.*?)\1)"_s);
        compiled.optimize();
        return compiled;
    }();
    return pattern;
}

// Tab and the Unicode space separators: what a fence line may start with.
bool isLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isFenceLine(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && isLineSpace(line[start]))
        ++start;
    return line.sliced(start).startsWith(u"```");
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The four ranges are the printable ASCII characters between and around the digits and letters.
// Markdown allows a backslash escape before exactly these; before another character the backslash
// itself would show.
bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

// The host of Notion's web base address, the same without its "www." label, and the host of the
// web application's page links.
const QStringList &notionHosts()
{
    static const QStringList hosts = [] {
        const QString web = QUrl(QString::fromLatin1(NotionWeb::baseAddress)).host().toLower();
        const QString pages = QUrl(QString::fromLatin1(NotionWeb::pageLinkBase)).host().toLower();
        QStringList all{web};
        if (web.startsWith("www."_L1))
            all.append(web.sliced(4));
        all.append(pages);
        all.removeDuplicates();
        return all;
    }();
    return hosts;
}

// The decoded path's segments, "/" and empty segments left out.
QStringList pathSegments(const QUrl &url)
{
    return url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
}

// Titles for page mentions: the loaded records by canonical id (indexed at the first mention, so a
// page with many mentions scans the records once), then the shared workspace pages.
class MentionLabels final {
public:
    // Only a reference is kept: the records must outlive this object and stay unchanged, since the
    // index stores positions in the list.
    explicit MentionLabels(const QList<WorkRecord> &records)
        : m_records(records)
    {}

    QString pageTitle(const QString &pageID)
    {
        const NotionID id(pageID);
        if (!id.isUUID())
            return u"Notion page"_s;
        if (!m_indexed)
            index();
        // A loaded record wins over a shared workspace page with the same id.
        if (const auto found = m_firstByID.constFind(id); found != m_firstByID.cend())
            return m_records.at(*found).title;
        for (const PelmWorkspacePage page : PelmWorkspacePage::allCases()) {
            if (NotionID(page.pageID()) == id)
                return page.title();
        }
        return u"Notion page"_s;
    }

private:
    void index()
    {
        // Set even when no record qualifies, so an empty result is not rebuilt at each mention.
        m_indexed = true;
        for (qsizetype i = 0; i < m_records.size(); ++i) {
            // The first record with an id keeps it, and later duplicates are ignored.
            if (NotionID id(m_records.at(i).id); id.isUUID() && !m_firstByID.contains(id))
                m_firstByID.insert(std::move(id), i);
        }
    }

    const QList<WorkRecord> &m_records;
    bool m_indexed = false;
    QHash<NotionID, qsizetype> m_firstByID;
};

QString pageLink(QStringView tag, MentionLabels &labels)
{
    const std::optional<QUrl> url = notionURL(attribute(u"url", tag));
    if (!url)
        return u"Notion page"_s;
    // The last segment exists and is the page id, because notionURL accepts only a path of the id
    // alone or of "p" and the id.
    return link(labels.pageTitle(pathSegments(*url).constLast()), *url);
}

QString databaseLink(QStringView tag)
{
    // Label and address are settled separately: a known data source still gives its display name
    // as plain text when the address is refused.
    QString label = u"Notion database"_s;
    if (const std::optional<QString> source = attribute(u"data-source-url", tag)) {
        for (const PelmCollection collection : PelmCollection::allCases()) {
            if (*source == "collection://"_L1 + collection.dataSourceID()) {
                label = collection.displayName();
                break;
            }
        }
    }
    const std::optional<QUrl> url = notionURL(attribute(u"url", tag));
    return url ? link(label, *url) : label;
}

// Half-open offsets into the line, start included and end not, comparable with the tag offsets
// because both patterns run on the same string.
struct Span {
    qsizetype start;
    qsizetype end;
};

QList<Span> codeSpans(const QString &line)
{
    QList<Span> spans;
    if (!line.contains(u'`'))
        return spans;
    QRegularExpressionMatchIterator matches = inlineCodePattern().globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        spans.append({match.capturedStart(), match.capturedEnd()});
    }
    return spans;
}

void appendRenderedLine(QString &out, QStringView view, MentionLabels &labels)
{
    // Without an angle bracket there is no tag to act on.
    if (!view.contains(u'<')) {
        out += view;
        return;
    }
    const QString line = view.toString();
    QRegularExpressionMatchIterator tags = tagPattern().globalMatch(line);
    if (!tags.hasNext()) {
        out += line;
        return;
    }
    const QList<Span> spans = codeSpans(line);
    qsizetype cursor = 0;
    qsizetype span = 0;
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        const qsizetype start = tag.capturedStart();
        const qsizetype end = tag.capturedEnd();
        // Spans and tags both come in text order: skip the spans that end before this tag.
        while (span < spans.size() && spans.at(span).end <= start)
            ++span;
        // The cursor stays put, so the skipped tag is copied with the next slice. In "`<table>`
        // <table>" the span is 0 to 9: the tag at 1 is kept, while the one at 10 lies past the
        // span and is removed.
        if (span < spans.size() && spans.at(span).start < end)
            continue; // Inside or across a code span: left as written.
        out += QStringView(line).sliced(cursor, start - cursor);
        // Only opening and self-closing mentions write something; every other matched tag vanishes
        // because the cursor moves past it. "a <callout>b</callout>" has tags at 2 to 11 and 12 to
        // 22, so the slices "a " and "b" remain.
        if (tag.capturedLength(1) == 0) {
            const QStringView name = tag.capturedView(2);
            if (name == u"mention-page")
                out += pageLink(tag.capturedView(0), labels);
            else if (name == u"database")
                out += databaseLink(tag.capturedView(0));
        }
        cursor = end;
    }
    out += QStringView(line).sliced(cursor);
}

} // namespace

QString render(const QString &markdown, const QList<WorkRecord> &records)
{
    MentionLabels labels(records);
    QString out;
    out.reserve(markdown.size());
    bool fenced = false;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = markdown.indexOf(u'\n', start);
        const QStringView line =
            QStringView(markdown).sliced(start, (end < 0 ? markdown.size() : end) - start);
        if (isFenceLine(line)) {
            fenced = !fenced;
            out += line;
        } else if (fenced) {
            out += line;
        } else {
            appendRenderedLine(out, line, labels);
        }
        // The last line has no LF, so none is added. Text ending in LF gives one more, empty line
        // here, which keeps the line breaks equal to the input's.
        if (end < 0)
            break;
        out += u'\n';
        start = end + 1;
    }
    return out;
}

std::optional<QUrl> notionURL(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    // https with a host and no user name or password, as the link rule asks, and only Notion's.
    if (!url.isValid() || url.scheme().toLower() != "https"_L1 || url.host().isEmpty())
        return std::nullopt;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    if (!notionHosts().contains(url.host().toLower()))
        return std::nullopt;
    // A written port is refused even when it is the https default, as port() is -1 only when none
    // is given.
    if (url.port() != -1 || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // Decoded, so an encoded "/" cannot hide a second segment.
    const QStringList segments = pathSegments(url);
    // Other path shapes leave this empty, and the "p" must be lower case.
    QString id;
    if (segments.size() == 1)
        id = segments.constFirst();
    else if (segments.size() == 2 && segments.constFirst() == "p"_L1)
        id = segments.constLast();
    if (!NotionID(id).isUUID())
        return std::nullopt;
    return url;
}

std::optional<QString> attribute(QStringView name, QStringView tag)
{
    const auto skipSpaces = [&tag](qsizetype at) {
        while (at < tag.size() && tag[at].isSpace())
            ++at;
        return at;
    };
    // The first well-formed occurrence wins. A candidate without "=", an opening quote or a
    // closing quote is passed over and the scan goes on.
    for (qsizetype start = 0; start + name.size() <= tag.size(); ++start) {
        if (start > 0 && !tag[start - 1].isSpace())
            continue;
        if (tag.sliced(start, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype at = skipSpaces(start + name.size());
        if (at == tag.size() || tag[at] != u'=')
            continue;
        at = skipSpaces(at + 1);
        if (at == tag.size() || tag[at] != u'"')
            continue;
        const qsizetype close = tag.indexOf(u'"', at + 1);
        if (close < 0)
            continue;
        return tag.sliced(at + 1, close - at - 1).toString();
    }
    return std::nullopt;
}

QString link(const QString &label, const QUrl &url)
{
    QString escaped;
    escaped.reserve(label.size() + 8);
    for (const QChar c : label) {
        // Each break character becomes its own space, so CR LF gives two; a raw break could end
        // the paragraph and split the link.
        if (isLineBreak(c)) {
            escaped += u' ';
        } else {
            if (isAsciiPunctuation(c))
                escaped += u'\\';
            escaped += c;
        }
    }
    return u'[' + escaped + "]("_L1 + url.toString(QUrl::FullyEncoded) + u')';
}

} // namespace PelmCore::NotionMarkupDisplay
