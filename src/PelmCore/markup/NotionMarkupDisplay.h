#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// Notion's page Markdown made safe to show. Outside code fences and code spans, Notion's block and
// mention tags are removed while the text between them stays; page and database mentions become
// Markdown links, but only to a checked Notion page address, and plain text otherwise. Pure: it
// reads the brand's data-source ids and shared pages and nothing else, and runs on any thread.
namespace PelmCore::NotionMarkupDisplay {

// The page text ready for the reader; `records` give page mentions their titles. Lines end at LF
// only (a CR stays with its line). A line that begins, after spaces and tabs, with three backticks
// opens or closes a fence: fence lines, fenced lines and the rest of an unclosed fence pass
// unchanged. A line holding broken UTF-16 cannot be matched and keeps its tags as written.
QString render(const QString &markdown, const QList<WorkRecord> &records);

// `text` parsed strictly, when it is a Notion page address: https on one of Notion's web hosts,
// with no user name, password, port, query or fragment, whose decoded path is the page id alone or
// "p" and the page id, the id having a canonical form. The URL as parsed, not rebuilt.
std::optional<QUrl> notionURL(const std::optional<QString> &text);

// The double-quoted value of attribute `name` (any letter case, white space allowed around "=")
// in a tag's text, as written; none when the tag has no such attribute. A name counts only at the
// start or after white space, so "url" is never read out of "data-source-url".
std::optional<QString> attribute(QStringView name, QStringView tag);

// A Markdown link to `url` whose label shows `label` as plain text: every ASCII punctuation
// character escaped, every line break turned into a space.
QString link(const QString &label, const QUrl &url);

} // namespace PelmCore::NotionMarkupDisplay
