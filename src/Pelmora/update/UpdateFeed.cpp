/*
 * Reads an appcast in one forward pass and picks the release to offer. releases() descends from
 * rss to channel to item, and each reader consumes its element up to the end tag so that the
 * caller's loop resumes at the next sibling. offer() then compares the highest listed version with
 * the running build's.
 */
#include "Pelmora/update/UpdateFeed.h"

#include "Pelmora/model/NotionLinkPolicy.h"

#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;
using PelmCore::Result;

namespace Pelmora::UpdateFeed {

namespace {

// Compared as plain text; the prefix a feed binds to it does not matter.
constexpr auto sparkleNamespace = "http://www.andymatuschak.org/xml-namespaces/sparkle"_L1;

// Requires the absence of a namespace, so an atom:link beside the item's own link is not mistaken
// for it.
bool isPlain(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.namespaceUri().isEmpty() && xml.name() == name;
}

bool isSparkle(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.namespaceUri() == sparkleNamespace && xml.name() == name;
}

// Reads one item up to its end tag. The short version is the one users see and the bundle's own
// CFBundleShortVersionString is compared with; the build version stands in when there is none.
std::optional<UpdateRelease> readItem(QXmlStreamReader &xml)
{
    QString shortVersion;
    QString version;
    QString enclosureShortVersion;
    QString enclosureVersion;
    QString link;
    bool enclosureSeen = false;
    // Each branch has to consume its element. Otherwise the next call would step into its children
    // and take them for children of the item.
    while (xml.readNextStartElement()) {
        if (isPlain(xml, "link"_L1)) {
            // readElementText() raises a reader error when it meets a child element, which makes
            // the whole feed unreadable in releases().
            link = xml.readElementText().trimmed();
        } else if (isSparkle(xml, "shortVersionString"_L1)) {
            shortVersion = xml.readElementText().trimmed();
        } else if (isSparkle(xml, "version"_L1)) {
            version = xml.readElementText().trimmed();
        } else if (isPlain(xml, "enclosure"_L1) && !enclosureSeen) {
            enclosureSeen = true;
            // Read before skipCurrentElement(), which moves the reader past the tag that carries
            // the attributes.
            const QXmlStreamAttributes attributes = xml.attributes();
            enclosureShortVersion =
                attributes.value(sparkleNamespace, "shortVersionString"_L1).trimmed().toString();
            enclosureVersion = attributes.value(sparkleNamespace, "version"_L1).trimmed().toString();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    QString named;
    // Both short versions come before both build versions: an item with version 2041 whose
    // enclosure has the short version 1.4 counts as 1.4. The first non-empty candidate decides
    // even when it is not numeric, so "2.0b1" drops the item although a build version of 200
    // follows.
    for (const QString &candidate : {shortVersion, enclosureShortVersion, version, enclosureVersion}) {
        if (!candidate.isEmpty()) {
            named = candidate;
            break;
        }
    }
    // Without a candidate `named` is empty, which parse() rejects like any other text that is not
    // a version.
    const std::optional<UpdateVersion> parsed = UpdateVersion::parse(named);
    if (!parsed)
        return std::nullopt;
    return UpdateRelease{*parsed, QUrl(link, QUrl::StrictMode)};
}

void readChannel(QXmlStreamReader &xml, QList<UpdateRelease> &releases)
{
    while (xml.readNextStartElement()) {
        if (!isPlain(xml, "item"_L1)) {
            xml.skipCurrentElement();
            continue;
        }
        if (std::optional<UpdateRelease> release = readItem(xml))
            releases << std::move(*release);
    }
}

} // namespace

Result<QList<UpdateRelease>, UpdateError> releases(const QByteArray &appcast)
{
    QXmlStreamReader xml(appcast);
    // Empty input has no start element and ends here too.
    if (!xml.readNextStartElement() || !isPlain(xml, "rss"_L1))
        return UpdateError{UpdateError::Kind::unreadable};
    QList<UpdateRelease> found;
    while (xml.readNextStartElement()) {
        if (isPlain(xml, "channel"_L1))
            readChannel(xml, found);
        else
            xml.skipCurrentElement();
    }
    // Whatever follows the root element must still be well-formed.
    while (!xml.atEnd())
        xml.readNext();
    // A reader error merely ends the loops above, so it is looked for once here. Releases found
    // before the error are discarded with it.
    if (xml.hasError())
        return UpdateError{UpdateError::Kind::unreadable};
    return found;
}

Result<std::optional<UpdateRelease>, UpdateError> offer(const QByteArray &appcast,
                                                        const QString &currentVersion)
{
    // Checked before the feed is parsed, so a build without a usable version reports that even
    // when the feed is broken as well.
    const std::optional<UpdateVersion> current = UpdateVersion::parse(currentVersion);
    if (!current)
        return UpdateError{UpdateError::Kind::noBuildVersion};
    const Result<QList<UpdateRelease>, UpdateError> listed = releases(appcast);
    if (!listed)
        return listed.error();
    if (listed->isEmpty())
        return UpdateError{UpdateError::Kind::noRelease};

    // The list is not empty here, so the iterator can be dereferenced. Among equal versions, such
    // as 1.2 and 1.2.0, the first in feed order is taken.
    const auto newest = std::max_element(
        listed->begin(), listed->end(),
        [](const UpdateRelease &left, const UpdateRelease &right) { return left.version < right.version; });
    if (newest->version <= *current)
        return std::optional<UpdateRelease>();
    // The page is opened in the browser, so it has to pass the same rule as every other link.
    if (!NotionLinkPolicy::allowed(newest->releasePage))
        return UpdateError{UpdateError::Kind::insecurePage};
    return std::optional<UpdateRelease>(*newest);
}

} // namespace Pelmora::UpdateFeed
