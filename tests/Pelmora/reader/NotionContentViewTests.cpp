/*
 * Gives the Notion page reader hand-made states and checks what it shows by reading back its
 * visible labels, buttons and symbols. A test fills a NotionContentState, passes it to setState
 * and usually lets the replaced sections be deleted before it searches the widget tree. Links end
 * in a recording function, so they are checked by the addresses they hand on. Page text views move
 * between the readers and a shared cache, which has to outlive the readers. The last test takes
 * its state from a real model holding demo data.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/controls/MomentText.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/reader/NotionContentView.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/reader/SafeNotionMarkdown.h"
#include "support/DesignSystemFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Lower case and without hyphens, so that a relation can spell the same id differently and still
// has to find this record.
const QString pageID = u"0123456789abcdef0123456789abcdef"_s;

// The check time is fixed in UTC, so the time text in the header varies only with the machine's
// zone and locale.
NotionPageContent page(const QString &markdown, bool complete = true)
{
    NotionPageContent content;
    content.id = pageID;
    content.markdown = markdown;
    content.checkedAt = QDateTime(QDate(2026, 3, 12), QTime(9, 5), Qt::UTC);
    content.complete = complete;
    return content;
}

NotionField field(const QString &name, const QString &value, const QString &type = u"rich_text"_s)
{
    NotionField field;
    field.name = name;
    field.value = value;
    field.type = type;
    return field;
}

// Leaving out the url makes a record without an address of its own, which forces the reader to
// build one from the id.
WorkRecord record(const QString &id, const QString &title, PelmCollection collection,
                  std::optional<QUrl> url = std::nullopt)
{
    WorkRecord record;
    record.id = id;
    record.title = title;
    record.collection = collection;
    record.url = std::move(url);
    return record;
}

// The texts the reader shows, in widget order: labels and buttons that are visible in it.
QStringList shownTexts(const QWidget &view)
{
    QStringList texts;
    // The search goes through the tree parent first and then child by child, which is what lets
    // tests compare whole lists in order.
    for (QWidget *widget : view.findChildren<QWidget *>()) {
        // Asks whether the widget would show if the view did. The views are not put on screen
        // here, so isVisible would be false throughout.
        if (!widget->isVisibleTo(&view))
            continue;
        // Brackets tell a button from a label with the same words, and a disabled one is marked.
        // The page text view is neither a label nor a button, so its text stays out of the list.
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts.append(label->text());
        else if (auto *button = qobject_cast<PelmButton *>(widget))
            texts.append(u"["_s + button->text() + (button->isEnabled() ? u"]"_s : u" (disabled)]"_s));
    }
    return texts;
}

// Takes the first visible button with exactly this text, and gives null if there is none.
PelmButton *button(const QWidget &view, const QString &text)
{
    for (PelmButton *button : view.findChildren<PelmButton *>()) {
        if (button->isVisibleTo(&view) && button->text() == text)
            return button;
    }
    return nullptr;
}

QStringList symbols(const QWidget &view)
{
    QStringList names;
    for (PelmSymbolView *symbol : view.findChildren<PelmSymbolView *>()) {
        if (symbol->isVisibleTo(&view))
            names.append(symbol->symbol());
    }
    return names;
}

} // namespace

class NotionContentViewTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    // Runs before each data row too. The test object lives on between rows, so without the
    // clearing, addresses opened in one row would turn up in the next.
    void init()
    {
        m_opened.clear();
        m_cache = std::make_unique<NotionDocumentCache>();
    }

    void header_data();
    void header();
    void propertiesComeFromContentElseFallback();
    void supportSummaries_data();
    void supportSummaries();
    void relations_data();
    void relations();
    void propertyNotesAndLinks();
    void pageContentStates_data();
    void pageContentStates();
    void pageTextIsRenderedAndItsLinksGuarded();
    void openFullPage();
    void previewPagesThroughTheModel();

private:
    // The open function only notes what it is given, even an empty address, so a test can tell
    // that apart from no call at all. The view keeps using the cache until it is destroyed, so it
    // must be gone before init replaces the cache.
    std::unique_ptr<NotionContentView> reader(NotionContentState state)
    {
        auto view = std::make_unique<NotionContentView>(
            *m_cache, [this](const std::optional<QUrl> &url) { m_opened.append(url); });
        view->setState(std::move(state));
        // Deferred deletes wait for an event loop, which a test function does not run by itself.
        // Without this step a search by name could still meet a section that has been replaced.
        settle();
        return view;
    }

    // The sections a new state replaced are gone.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Fresh for each test; each test's readers go before it.
    std::unique_ptr<NotionDocumentCache> m_cache;
    QList<std::optional<QUrl>> m_opened;
};

// Being current picks the checked wording and symbol, even with no content. Otherwise the content
// decides between last-known and not loaded. The time belongs to the content, so it is missing
// whenever the content is.
void NotionContentViewTests::header_data()
{
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("symbol");

    // Formatted with the system's own zone and locale, as the header is, so the rows do not depend
    // on how the machine is set up.
    const QString time =
        u"\u00B7 "_s +
        MomentText::abbreviated(page({}).checkedAt, QTimeZone::systemTimeZone(), QLocale::system());
    QTest::newRow("checked without content has no time")
        << true << false << false << QStringList{u"Page text checked"_s} << u"checkmark.circle"_s;
    QTest::newRow("checked") << true << true << false << QStringList{u"Page text checked"_s, time}
                             << u"checkmark.circle"_s;
    QTest::newRow("last-known shows its time")
        << false << true << false << QStringList{u"Last-known page text"_s, time}
        << u"clock.arrow.circlepath"_s;
    QTest::newRow("not loaded, loading")
        << false << false << true << QStringList{u"Page text not loaded"_s} << u"clock.arrow.circlepath"_s;
}

void NotionContentViewTests::header()
{
    QFETCH(bool, current);
    QFETCH(bool, loaded);
    QFETCH(bool, loading);
    QFETCH(QStringList, texts);
    QFETCH(QString, symbol);

    NotionContentState state;
    state.current = current;
    state.loading = loading;
    if (loaded)
        state.content = page(u"text"_s);
    const auto view = reader(state);
    const QWidget *header = view->findChild<QWidget *>(u"page-reader-header"_s);
    QVERIFY(header);
    QCOMPARE(shownTexts(*header), texts);
    QCOMPARE(symbols(*header), QStringList{symbol});
    // The spinner exists only while loading, so its presence is compared and not its visibility.
    QCOMPARE(header->findChild<PelmSpinner *>() != nullptr, loading);
    // The expected time came from the same formatter as the shown one, so an empty result would
    // match itself. Finding the year proves that there is a date in it.
    if (loaded)
        QVERIFY(MomentText::abbreviated(page({}).checkedAt, QTimeZone::systemTimeZone(), QLocale::system())
                    .contains(u"2026"_s));
}

// The fallback properties step in only when the content has none of its own; the two lists are not
// merged.
void NotionContentViewTests::propertiesComeFromContentElseFallback()
{
    NotionContentState state;
    state.fallbackProperties = {field(u"Fallback"_s, u"f"_s)};
    state.content = page(u"text"_s);
    auto view = reader(state);
    QVERIFY(shownTexts(*view).contains(u"Fallback"_s));
    QVERIFY(shownTexts(*view).contains(u"Notion properties"_s));

    // The state still carries the fallback, but one property in the content is enough to push it
    // out.
    state.content->properties = {field(u"Own"_s, u"o"_s)};
    view->setState(state);
    settle();
    QVERIFY(shownTexts(*view).contains(u"Own"_s));
    QVERIFY(!shownTexts(*view).contains(u"Fallback"_s));

    // With both lists empty the section goes, heading included. It is hidden and not removed, so
    // it can still be found by name.
    state.content->properties.clear();
    state.fallbackProperties.clear();
    view->setState(state);
    settle();
    QVERIFY(!shownTexts(*view).contains(u"Notion properties"_s));
    QVERIFY(!view->findChild<QWidget *>(u"page-properties"_s)->isVisibleTo(view.get()));
}

// An empty report or remedy drops its line, but one made of blanks does not. Two spaces as the
// report give three after the colon, one from the label and two from the value.
void NotionContentViewTests::supportSummaries_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("remedy");
    QTest::addColumn<QStringList>("lines");

    const QString first = u"Request type: App or website \u00B7 Impact: Cannot keep working"_s;
    QTest::newRow("only the type line") << QString() << QString() << QStringList{first};
    QTest::newRow("a blank report still shows")
        << u"  "_s << u"Restarted <b>it</b>"_s
        << QStringList{first, u"Report:   "_s, u"Remedy: Restarted <b>it</b>"_s};
}

void NotionContentViewTests::supportSummaries()
{
    QFETCH(QString, report);
    QFETCH(QString, remedy);
    QFETCH(QStringList, lines);

    SupportDetails details;
    details.kind = SupportKind::software;
    details.impact = SupportImpact::blocked;
    details.report = report;
    details.remedy = remedy;
    // The intake id is part of the details but of no expected line, so it must not show in the
    // reader.
    details.intakeID = u"INTAKE-7"_s;
    NotionContentState state;
    // The summary is written by SupportDetails itself, so the reader is tested on the form the app
    // produces and not on a typed copy.
    state.fallbackProperties = {field(u"Summary"_s, details.summary())};
    const auto view = reader(state);
    const QWidget *block = view->findChild<QWidget *>(u"page-property"_s);
    QCOMPARE(shownTexts(*block), QStringList{u"Summary"_s} + lines);
    // Left to detect the format, a label could take the bold tags in the remedy as markup; as
    // plain text they appear as typed.
    for (QLabel *label : block->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

// Ids match whatever their hyphens and case, while the last line shows the id as it was given. The
// address opened is the record's own if it has one, otherwise one built from the id in lower case
// without hyphens.
void NotionContentViewTests::relations_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<std::optional<QUrl>>("opens");

    QTest::newRow("loaded record by hyphenated upper-case id")
        << u"01234567-89AB-CDEF-0123-456789ABCDEF"_s
        << QStringList{u"[Quarterly plan]"_s, u"Projects"_s, u"01234567-89AB-CDEF-0123-456789ABCDEF"_s}
        << std::optional(QUrl(u"https://www.notion.so/quarterly"_s));
    QTest::newRow("loaded record without an address opens the canonical page")
        << u"aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa"_s
        << QStringList{u"[Intake]"_s, u"Tasks"_s, u"aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa"_s}
        << std::optional(QUrl(u"https://www.notion.so/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s));
    QTest::newRow("valid id, nothing loaded")
        << u"BBBBBBBB-bbbb-bbbb-bbbb-bbbbbbbbbbbb"_s
        << QStringList{u"Related Notion page"_s, u"[Open in Notion]"_s,
                       u"BBBBBBBB-bbbb-bbbb-bbbb-bbbbbbbbbbbb"_s}
        << std::optional(QUrl(u"https://www.notion.so/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s));
    // No address can be built from this id, so the button stays in place but is disabled.
    QTest::newRow("invalid id") << u"not/a page?"_s
                                << QStringList{u"Related Notion page"_s, u"[Open in Notion (disabled)]"_s,
                                               u"not/a page?"_s}
                                << std::optional<QUrl>();
}

void NotionContentViewTests::relations()
{
    QFETCH(QString, id);
    QFETCH(QStringList, texts);
    QFETCH(std::optional<QUrl>, opens);

    // The value only states how many pages there are; the rows themselves are made from
    // relatedPageIDs.
    NotionField relation = field(u"Project"_s, u"1 related page"_s, u"relation"_s);
    relation.relatedPageIDs = {id};
    NotionContentState state;
    state.fallbackProperties = {relation};
    state.relatedRecords = {
        record(pageID, u"Quarterly plan"_s, PelmCollection::projects,
               QUrl(u"https://www.notion.so/quarterly"_s)),
        record(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s, u"Intake"_s, PelmCollection::tasks)};
    const auto view = reader(state);
    const QWidget *row = view->findChild<QWidget *>(u"page-relation"_s);
    QVERIFY(row);
    QCOMPARE(shownTexts(*row), texts);
    view->findChild<PelmButton *>(u"open-relation"_s)->click();
    // Clicking a disabled button does nothing, so the invalid id expects an empty list and not a
    // list holding an empty address.
    QCOMPARE(m_opened, opens ? QList<std::optional<QUrl>>{opens} : QList<std::optional<QUrl>>{});
}

// Each property has its own oddity. The incomplete one has no value and gets both Empty and a
// note, the one with a url gets a button below its text, and the relation without pages says Empty
// instead of listing rows.
void NotionContentViewTests::propertyNotesAndLinks()
{
    NotionField partial = field(u"Notes"_s, QString());
    partial.complete = false;
    NotionField linked = field(u"Site"_s, u"https://example.com"_s, u"url"_s);
    linked.url = QUrl(u"https://example.com"_s);
    NotionField emptyRelation = field(u"Client"_s, QString(), u"relation"_s);
    NotionContentState state;
    state.fallbackProperties = {partial, linked, emptyRelation};
    auto view = reader(state);
    const QStringList texts = shownTexts(*view->findChild<QWidget *>(u"page-properties"_s));
    QCOMPARE(texts,
             (QStringList{u"Notion properties"_s, u"Notes"_s, u"Empty"_s,
                          u"This property may be incomplete in the app."_s, u"Site"_s,
                          u"https://example.com"_s, u"[Open property link]"_s, u"Client"_s, u"Empty"_s}));
    button(*view, u"Open property link"_s)->click();
    QCOMPARE(m_opened, QList<std::optional<QUrl>>{QUrl(u"https://example.com"_s)});

    // Every link button is a target at least 24 points high.
    view->resize(400, view->heightForWidth(400));
    // The search is not limited to property links: the button for the full page is a child of the
    // view too and is held to the same height.
    for (PelmButton *linkButton : view->findChildren<PelmButton *>())
        QVERIFY2(linkButton->height() >= 24, qPrintable(linkButton->text()));
}

// The loading note appears only while there is no content, as the last row shows by loading with
// text and no notes. Incomplete content adds the closing note, and if it has no text either, a
// line saying so comes before it.
void NotionContentViewTests::pageContentStates_data()
{
    QTest::addColumn<int>("content"); // 0 none, 1 complete, 2 incomplete
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("textShown");
    QTest::addColumn<QStringList>("notes");

    const QString incomplete =
        u"Some blocks or properties could not be shown here. Open the page in Notion for "
        u"the complete source."_s;
    QTest::newRow("nothing loaded") << 0 << QString() << false << false
                                    << QStringList{
                                           u"Page text is unavailable here. Open the source in Notion."_s};
    QTest::newRow("loading") << 0 << QString() << true << false << QStringList{u"Loading page text\u2026"_s};
    // Spaces, tabs, line breaks and the line separator U+2028 all count as nothing, so this page
    // is treated like an empty one.
    QTest::newRow("spaces and line breaks are no text")
        << 1 << u"  \n\t\r\n\u2028 "_s << false << false
        << QStringList{u"This Notion page has no text blocks."_s};
    QTest::newRow("incomplete without text")
        << 2 << QString() << false << false
        << QStringList{u"Page text is incomplete; check the source page."_s, incomplete};
    QTest::newRow("incomplete with text") << 2 << u"Some text"_s << false << true << QStringList{incomplete};
    QTest::newRow("complete text") << 1 << u"Some text"_s << true << true << QStringList{};
}

void NotionContentViewTests::pageContentStates()
{
    QFETCH(int, content);
    QFETCH(QString, markdown);
    QFETCH(bool, loading);
    QFETCH(bool, textShown);
    QFETCH(QStringList, notes);

    NotionContentState state;
    state.loading = loading;
    // With 0 the content stays unset. 1 and 2 differ only in the complete flag, which is true for
    // 1 and false for 2.
    if (content > 0)
        state.content = page(markdown, content == 1);
    const auto view = reader(state);
    const auto *text = view->findChild<SafeNotionMarkdown *>(u"page-text"_s);
    // A missing text view and a hidden one both count as not shown, so the test leaves open which
    // of the two the reader uses.
    QCOMPARE(text != nullptr && text->isVisibleTo(view.get()), textShown);
    QCOMPARE(shownTexts(*view->findChild<QWidget *>(u"page-content"_s)),
             QStringList{u"Page content"_s} + notes);
    // The symbol goes with incomplete content. A page that is not loaded at all gets words only.
    QCOMPARE(symbols(*view).contains(u"exclamationmark.circle"_s), content == 2);
}

// One page mixes three cases: a callout reduced to its text, a mention replaced by the title of
// the related record with that id, and a script tag that stays visible as plain characters.
void NotionContentViewTests::pageTextIsRenderedAndItsLinksGuarded()
{
    NotionContentState state;
    state.content = page(u"# Plan\n<callout>Call <mention-page url=\"https://www.notion.so/"_s + pageID +
                         u"\"/></callout>\n<script>alert(1)</script>"_s);
    state.content->warnings = {u"Table trimmed"_s, u"Embed skipped"_s};
    state.error = u"The page could not be refreshed."_s;
    // Square brackets are link syntax in Markdown, so this title shows whether an inserted name is
    // taken literally.
    state.relatedRecords = {record(pageID, u"Quarterly [plan]"_s, PelmCollection::projects)};
    auto view = reader(state);
    auto *text = view->findChild<SafeNotionMarkdown *>(u"page-text"_s);
    QCOMPARE(text->document()->toPlainText(), u"Plan\nCall Quarterly [plan]\n<script>alert(1)</script>"_s);
    // Warnings in order, the error last, even with the text shown.
    QCOMPARE(shownTexts(*view->findChild<QWidget *>(u"page-content"_s)),
             (QStringList{u"Page content"_s, u"Table trimmed"_s, u"Embed skipped"_s,
                          u"The page could not be refreshed."_s}));

    // A link the text view lets through reaches the owner's open.
    Q_EMIT text->linkOpened(QUrl(u"https://www.notion.so/"_s + pageID));
    QCOMPARE(m_opened, QList<std::optional<QUrl>>{QUrl(u"https://www.notion.so/"_s + pageID)});

    // The same state again keeps the view; another text gives it back to the cache.
    view->setState(state);
    // Compares pointers, so the very same widget has to stay and not just one with equal text.
    QCOMPARE(view->findChild<SafeNotionMarkdown *>(u"page-text"_s), text);
    state.content->markdown = u"Other text"_s;
    view->setState(state);
    // The first text view is back in the cache; the one on display is not counted, which gives
    // one.
    QCOMPARE(m_cache->size(), 1);
    QCOMPARE(view->findChild<SafeNotionMarkdown *>(u"page-text"_s)->document()->toPlainText(),
             u"Other text"_s);
    // Destroying the reader hands over its second text view as well, so the count goes from one to
    // two. The cache therefore has to be alive at this point.
    view.reset();
    QCOMPARE(m_cache->size(), 2);
}

// The button is looked up once and used under both states, so it has to survive setState, unlike
// the sections that are replaced.
void NotionContentViewTests::openFullPage()
{
    NotionContentState state;
    auto view = reader(state);
    PelmButton *open = view->findChild<PelmButton *>(u"open-full-page"_s);
    // Without a source address there is nothing to open, yet the button keeps its place and its
    // accessible name.
    QVERIFY(!open->isEnabled());
    QCOMPARE(open->accessibleName(), u"Open full page in Notion"_s);

    state.sourceURL = QUrl(u"https://www.notion.so/"_s + pageID);
    view->setState(state);
    settle();
    QVERIFY(open->isEnabled());
    open->click();
    QCOMPARE(m_opened, QList<std::optional<QUrl>>{state.sourceURL});
}

void NotionContentViewTests::previewPagesThroughTheModel()
{
    // Declared before the model and so destroyed after it, because the model's cache directory
    // lies inside.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Has to come before the settings are reset and the model is made, so that they work in the
    // temporary directory and not in the configuration of whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    PelmTest::ShellFixture::resetBrandAndSettings();
    WorkspaceModel model(NotionService(std::nullopt), home.filePath(u"cache"_s), {u"--demo"_s});
    QList<QUrl> browsed;
    // Starts from the system connector and swaps only openURL, so a click fills the list instead
    // of launching a browser and the rest stays as it was.
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    connector.openURL = [&browsed](const QUrl &url) { browsed.append(url); };
    model.connection().setConnector(connector);
    model.loadDemo(std::nullopt);

    // What the record detail hands the reader for the preview's knowledge page.
    const PageContentLoader &loader = model.content();
    // Hands back a copy, so the record does not depend on the list it was found in. An empty
    // result means the demo data lacks the page, and the check that follows stops the test before
    // anything is dereferenced.
    const std::optional<WorkRecord> knowledge = [&]() -> std::optional<WorkRecord> {
        for (const WorkRecord &record : loader.libraryRecords()) {
            if (record.id == u"demo-knowledge"_s)
                return record;
        }
        return std::nullopt;
    }();
    QVERIFY(knowledge);
    NotionContentState state;
    state.content = loader.content(knowledge->id);
    state.fallbackProperties = loader.visibleNamedProperties(*knowledge);
    state.relatedRecords = loader.libraryRecords();
    state.current = loader.contentIsCurrent(knowledge->id);
    state.loading = loader.contentLoading();
    state.error = loader.contentError(knowledge->id);
    state.sourceURL = knowledge->url;
    // Links go through the model's connection, so the final check covers the whole way from the
    // button through the connection to the connector.
    NotionContentView view(*m_cache,
                           [&model](const std::optional<QUrl> &url) { model.connection().open(url); });
    view.setState(state);
    settle();

    // Only the first text is compared, because the check time may follow it and varies with the
    // demo data.
    QCOMPARE(shownTexts(*view.findChild<QWidget *>(u"page-reader-header"_s)).constFirst(),
             u"Page text checked"_s);
    QVERIFY(shownTexts(view).contains(u"Source link"_s));
    const auto *text = view.findChild<SafeNotionMarkdown *>(u"page-text"_s);
    QVERIFY(text->isVisibleTo(&view));
    // The line break after the title shows that it forms a block of its own with more text below
    // it.
    QVERIFY(text->document()->toPlainText().startsWith(u"Intake handoff\n"_s));
    button(view, u"Open property link"_s)->click();
    QCOMPARE(browsed, QList<QUrl>{QUrl(u"https://example.com/onboarding"_s)});
}

PELM_TEST_CLASS(NotionContentViewTests)
#include "NotionContentViewTests.moc"
