/*
 * Drives the Markdown view from outside, by mouse, context menu, width and palette, and then the
 * cache that lends views out. For links, the tests look at what leaves the view: a click ends in
 * linkOpened or in nothing, and the menu ends in the clipboard. For the cache, they follow one
 * view as its ownership moves to a reader and back, and check that it returns without parent or
 * connections.
 */
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/reader/SafeNotionDocument.h"
#include "Pelmora/reader/SafeNotionMarkdown.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

// Clicks the middle of the first occurrence of `text` in the view.
void click(SafeNotionMarkdown &view, const QString &text)
{
    // QVERIFY2 returns from this helper only. The calling test runs on, but the failure is
    // recorded, so a row that expects no signal cannot pass because its text was missing.
    const QTextCursor found = view.document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor middle(view.document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    // cursorRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the view.
    const QRect rect = view.cursorRect(middle);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class SafeNotionMarkdownTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }

    void onlyAllowedLinksReachOpen_data();
    void onlyAllowedLinksReachOpen();
    void copyingALinkCopiesItsAddress();
    void oneDocumentTallAsItsText();
    void reopeningTheSameTextReusesItsView();
    void anAppearanceChangeRecolours();
};

void SafeNotionMarkdownTests::onlyAllowedLinksReachOpen_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("target"); // the text clicked; empty: "there"
    // No value means that linkOpened must not be emitted at all.
    QTest::addColumn<std::optional<QUrl>>("opened");

    const std::optional<QUrl> none;
    QTest::newRow("https") << u"go [there](https://www.notion.so/p/abc) now"_s << QString()
                           << std::optional(QUrl(u"https://www.notion.so/p/abc"_s));
    QTest::newRow("https autolink") << u"go <https://example.com/a> now"_s << u"example.com/a"_s
                                    << std::optional(QUrl(u"https://example.com/a"_s));
    // From here on each row expects no signal: plain http, user data before the host, other
    // schemes, relative paths and addresses that fail strict parsing.
    QTest::newRow("http") << u"go [there](http://www.notion.so/p/abc) now"_s << QString() << none;
    QTest::newRow("user name") << u"go [there](https://me@example.com/) now"_s << QString() << none;
    QTest::newRow("user and password")
        << u"go [there](https://me:pw@example.com/) now"_s << QString() << none;
    QTest::newRow("javascript") << u"go [there](javascript:alert(1)) now"_s << QString() << none;
    QTest::newRow("file") << u"go [there](file:///etc/passwd) now"_s << QString() << none;
    QTest::newRow("file autolink") << u"go <file:///etc/passwd> now"_s << u"etc/passwd"_s << none;
    QTest::newRow("relative") << u"go [there](/etc/passwd) now"_s << QString() << none;
    QTest::newRow("not strict") << u"go [there](<https://example.com/a b>) now"_s << QString() << none;
    // The click lands inside the bare address, which is plain text and has no anchor.
    QTest::newRow("plain address") << u"go https://example.com/there now"_s << QString() << none;
    QTest::newRow("address in HTML") << u"go <a href=\"https://example.com/\">there</a> now"_s << QString()
                                     << none;
}

void SafeNotionMarkdownTests::onlyAllowedLinksReachOpen()
{
    QFETCH(QString, markdown);
    QFETCH(std::optional<QUrl>, opened);

    // Collecting the calls in a list also catches a link that is opened twice.
    QList<std::optional<QUrl>> calls;
    SafeNotionMarkdown view(markdown, ColorScheme::light);
    connect(&view, &SafeNotionMarkdown::linkOpened, this, [&calls](const QUrl &url) { calls.append(url); });
    view.resize(500, 200);
    view.show();
    // The click needs a window on screen with its final geometry.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QFETCH(QString, target);
    click(view, target.isEmpty() ? u"there"_s : target);
    QCOMPARE(calls, opened ? QList<std::optional<QUrl>>{opened} : QList<std::optional<QUrl>>{});
}

void SafeNotionMarkdownTests::copyingALinkCopiesItsAddress()
{
    SafeNotionMarkdown view(u"[good](https://ok.example/x) and [bad](<https://bad host/>)"_s,
                            ColorScheme::light);
    view.resize(500, 100);
    // Triggers the menu's "Copy Link Location" over `text`; false when the menu has none.
    const auto linkCopy = [&view](const QString &text) {
        QTextCursor middle(view.document());
        const QTextCursor found = view.document()->find(text);
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        // The caller owns the menu and its actions, so the action has to be triggered before the
        // menu goes out of scope.
        const std::unique_ptr<QMenu> menu = view.contextMenu(view.cursorRect(middle).center());
        for (QAction *action : menu->actions()) {
            // The action is found by object name, which does not depend on the wording of its
            // label.
            if (action->objectName() == u"link-copy"_s) {
                action->trigger();
                return true;
            }
        }
        return false;
    };
    // Emptied first, so the address found afterwards can only come from the action.
    QGuiApplication::clipboard()->clear();
    QVERIFY(linkCopy(u"good"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://ok.example/x"_s);
    // An address that cannot be parsed gets no copy action, not one that copies nothing.
    QVERIFY(!linkCopy(u"bad"_s));
}

void SafeNotionMarkdownTests::oneDocumentTallAsItsText()
{
    SafeNotionMarkdown view(u"# Title\nfirst\n\n- item\nlast"_s, ColorScheme::light);
    QCOMPARE(view.document(), static_cast<const QTextDocument *>(view.shownDocument()));
    QCOMPARE(view.document()->blockCount(), 5);
    // Four of the five lines hold text, so at size 13 the height must exceed 52 even without the
    // gap.
    QVERIFY(view.heightForWidth(400) > 4 * 13);
    QVERIFY(view.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY(view.isReadOnly());
    // With both flags off a click neither navigates nor opens anything by itself, which leaves
    // linkOpened as the way out.
    QVERIFY(!view.openLinks());
    QVERIFY(!view.openExternalLinks());

    // Narrower wraps more; a height asked about once is remembered.
    SafeNotionMarkdown words(u"word "_s.repeated(200), ColorScheme::light);
    // Width 600 is asked about in between, so the repeated 200 also shows that one width does not
    // overwrite another.
    const int narrow = words.heightForWidth(200);
    QVERIFY(narrow > words.heightForWidth(600));
    QCOMPARE(words.heightForWidth(200), narrow);
}

void SafeNotionMarkdownTests::reopeningTheSameTextReusesItsView()
{
    NotionDocumentCache cache(2);
    std::unique_ptr<SafeNotionMarkdown> first = cache.take(u"page one"_s, ColorScheme::light);
    // Kept for comparing identity after the owning pointer has moved on.
    SafeNotionMarkdown *kept = first.get();
    // Taken, so a second reader of the same text gets a view of its own.
    std::unique_ptr<SafeNotionMarkdown> second = cache.take(u"page one"_s, ColorScheme::light);
    QVERIFY(second.get() != kept);
    QCOMPARE(second->document()->toPlainText(), u"page one"_s);

    QWidget reader;
    // The view now has a parent as well as an owning pointer. The reader is destroyed before the
    // cache, so giveBack() must clear the parent, or the reader would delete a view the cache
    // still owns.
    first->setParent(&reader);
    int opened = 0;
    // The receiver is the test object, which outlives the reader, so this connection does not end
    // by itself and giveBack() has to cut it.
    connect(first.get(), &SafeNotionMarkdown::linkOpened, this, [&opened] { ++opened; });
    cache.giveBack(std::move(first));
    QCOMPARE(kept->parent(), nullptr);
    QVERIFY(reader.findChildren<SafeNotionMarkdown *>().isEmpty());

    // Given back without its old receiver, and handed out again for the same text only.
    QVERIFY(cache.take(u"page one"_s, ColorScheme::dark).get() != kept);
    std::unique_ptr<SafeNotionMarkdown> reopened = cache.take(u"page one"_s, ColorScheme::light);
    QCOMPARE(reopened.get(), kept);
    Q_EMIT reopened->linkOpened(QUrl(u"https://example.com"_s));
    QCOMPARE(opened, 0);

    // Three views go back into a cache made for two, and it reports two afterwards.
    cache.giveBack(std::move(reopened));
    cache.giveBack(std::move(second));
    cache.giveBack(cache.take(u"page two"_s, ColorScheme::light));
    QCOMPARE(cache.size(), 2);
}

void SafeNotionMarkdownTests::anAppearanceChangeRecolours()
{
    SafeNotionMarkdown view(u"text"_s, ColorScheme::light);
    view.setPalette(PelmTest::DesignSystem::schemePalette(ColorScheme::light));
    // Asks the view for its document on each call, so it also holds if a change of appearance puts
    // in a new one.
    const auto colour = [&view] {
        return view.document()->begin().begin().fragment().charFormat().foreground().color();
    };
    QCOMPARE(colour(), BrandColors::ink().resolved(ColorScheme::light));
    // The palette is the only trigger here; the view has to derive its scheme and its text colours
    // from it.
    view.setPalette(PelmTest::DesignSystem::schemePalette(ColorScheme::dark));
    QCOMPARE(view.scheme(), ColorScheme::dark);
    QCOMPARE(colour(), BrandColors::ink().resolved(ColorScheme::dark));
}

PELM_TEST_CLASS(SafeNotionMarkdownTests)
#include "SafeNotionMarkdownTests.moc"
