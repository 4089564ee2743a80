/*
 * Checks that a feedback message typed into a sheet ends up, unaltered, in the web address of a
 * prefilled issue, and that the sheet behaves properly around that hand-off. Some tests call the
 * address and body builders directly and decode the resulting query. Others drive the sheet's
 * widgets, found by object name, with a lambda in place of the browser that records addresses or
 * reports failure. One test uses the real launcher against a scripted opener, so it swaps
 * environment variables and restores them when it ends.
 */
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/onboarding/FeedbackIssue.h"
#include "Pelmora/onboarding/FeedbackView.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

// The two versions are JSON values rather than strings, so a test can make them absent or of the
// wrong type. Tests that need that change a copy, as this one is shared.
const FeedbackIssue::Context context{u"Pelmora"_s, QJsonValue(u"1.4.0"_s), QJsonValue(u"212"_s),
                                     u"Ubuntu 24.04"_s};

// The query's items as the tracker reads them: names in order, values percent-decoded.
QList<std::pair<QString, QString>> queryItems(const QUrl &url)
{
    QList<std::pair<QString, QString>> items;
    // Splitting happens while the query is still encoded, so an ampersand from the message is
    // still %26 here and can't be taken for a separator.
    for (const QByteArray &item : url.query(QUrl::FullyEncoded).toUtf8().split('&')) {
        // The first equals sign ends the name; later ones belong to the value, as a message such
        // as "?a=b" may contain them.
        const qsizetype equals = item.indexOf('=');
        items.append({QString::fromUtf8(item.left(equals)), QUrl::fromPercentEncoding(item.mid(equals + 1))});
    }
    return items;
}

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int index = 0; index < times; ++index)
        text += piece;
    return text;
}

} // namespace

// Qt Test runs each private slot as a test, and calls a slot ending in _data first to supply the
// rows for the slot of the same name.
class FeedbackTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addressCarriesTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");

        QTest::newRow("trimmed at both ends")
            << u"Idea"_s << u"   Dark mode\n"_s << u"[Idea] Dark mode"_s << u"Dark mode"_s;
        // The text %41 must come back as those three characters. If its percent sign were not
        // escaped, decoding would turn it into "A".
        QTest::newRow("characters the query and Qt would read")
            << u"Bug"_s << u"C++ & 100% = #1 %41 ?a=b"_s << u"[Bug] C++ & 100% = #1 %41 ?a=b"_s
            << u"C++ & 100% = #1 %41 ?a=b"_s;
        // Of these 100 characters the title keeps 70 after its category prefix, which does not
        // count towards the limit, while the body keeps all 100.
        const QString hundred = repeated(u"abcdefghij"_s, 10);
        QTest::newRow("the title takes 70 characters")
            << u"Missing"_s << hundred << u"[Missing] "_s + hundred.left(70) << hundred;
        QTest::newRow("a line break inside the first 70 stays")
            << u"Confusing"_s << u"First line\nsecond line"_s << u"[Confusing] First line\nsecond line"_s
            << u"First line\nsecond line"_s;
        // Each family is three emoji held together by two joiners: five code points, or eight
        // UTF-16 units. Cutting at 70 units would end inside the ninth copy, whereas counting
        // visible characters keeps 70 whole ones, 560 units.
        const QString family = u"👨‍👩‍👧"_s;
        QTest::newRow("an emoji of several code points is one character")
            << u"Idea"_s << repeated(family, 80) << u"[Idea] "_s + repeated(family, 70)
            << repeated(family, 80);
    }

    void addressCarriesTheTextAsTyped()
    {
        QFETCH(QString, category);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, body);

        // With no context the body must equal the message alone, so the rows need no version
        // lines.
        const QUrl address = FeedbackIssue::address(category, message, std::nullopt);
        QVERIFY(address.isValid());
        QCOMPARE(address.scheme(), u"https"_s);
        QCOMPARE(address.adjusted(QUrl::RemoveQuery).toString(), FeedbackIssue::newIssueAddress());
        // Order is part of the comparison. The sheet test further down relies on it when it reads
        // the title at index 1 and the body at index 2.
        QCOMPARE(queryItems(address),
                 (QList<std::pair<QString, QString>>{
                     {u"labels"_s, u"feedback"_s}, {u"title"_s, title}, {u"body"_s, body}}));
        // What the browser is handed keeps every escape.
        QCOMPARE(queryItems(QUrl::fromEncoded(address.toEncoded(), QUrl::StrictMode)), queryItems(address));
    }

    void aBlankMessageFormsNoAddress()
    {
        // A context is passed on purpose: version details alone must not be enough to form an
        // issue.
        QVERIFY(FeedbackIssue::address(u"Idea"_s, u" \n\t "_s, context).isEmpty());
    }

    void contextNamesTheVersionsOrUnknown()
    {
        QCOMPARE(FeedbackIssue::body(u"Hi"_s, context),
                 u"Hi\n\n---\nApp: Pelmora 1.4.0 (212)\nSystem: Ubuntu 24.04"_s);
        FeedbackIssue::Context missing = context;
        // Undefined is what a JSON object returns for a key it lacks, and the number 3 below is
        // present but not a string. Both must read as "unknown", leaving the system line as it
        // was.
        missing.build = QJsonValue(QJsonValue::Undefined);
        missing.shortVersion = QJsonValue(3);
        QCOMPARE(FeedbackIssue::body(u"Hi"_s, missing),
                 u"Hi\n\n---\nApp: Pelmora unknown (unknown)\nSystem: Ubuntu 24.04"_s);
    }

    void theSheetOpensTheIssueAndClosesOnlyWhenABrowserTookIt()
    {
        QList<QUrl> opened;
        // The lambda captures this by reference, so changing it later turns the same sheet's
        // browser from failing to working.
        bool browserAvailable = false;
        FeedbackView sheet(context, [&](const QUrl &url) {
            opened.append(url);
            return browserAvailable;
        });
        QSignalSpy closed(&sheet, &FeedbackView::closeRequested);
        auto *submit = sheet.findChild<PelmButton *>(u"feedback-submit"_s);
        auto *editor = sheet.findChild<QPlainTextEdit *>(u"feedback-message"_s);
        QVERIFY(!submit->isEnabled());
        editor->setPlainText(u"  \n  "_s);
        QVERIFY(!submit->isEnabled());

        editor->setPlainText(u"Export is slow"_s);
        QVERIFY(submit->isEnabled());
        auto *categories = sheet.findChild<PelmSegmented *>(u"feedback-category"_s);
        QCOMPARE(categories->selection().toString(), u"Idea"_s);
        // Emitting the signal stands in for a user's pick; the "[Bug]" prefix checked below shows
        // that the sheet acted on it.
        Q_EMIT categories->activated(u"Bug"_s);
        auto *includeContext = sheet.findChild<QCheckBox *>(u"feedback-include-context"_s);
        QCOMPARE(includeContext->text(), u"Include app version and system version"_s);
        includeContext->setChecked(false);
        submit->click();

        QCOMPARE(opened.size(), 1);
        QCOMPARE(queryItems(opened.constFirst()).at(1).second, u"[Bug] Export is slow"_s);
        // An exact match also proves that unticking the box left the context out of the body.
        QCOMPARE(queryItems(opened.constFirst()).at(2).second, u"Export is slow"_s);
        QVERIFY(closed.isEmpty());
        // The sheet is never shown in this test, so isVisible() would be false whatever the
        // label's state. isVisibleTo() asks whether it would show along with the sheet.
        QVERIFY(sheet.findChild<PelmLabel *>(u"feedback-error"_s)->isVisibleTo(&sheet));
        // The text has to survive a failed attempt, since the second submit below sends it again
        // without retyping.
        QCOMPARE(editor->toPlainText(), u"Export is slow"_s);

        browserAvailable = true;
        sheet.findChild<QCheckBox *>(u"feedback-include-context"_s)->setChecked(true);
        submit->click();
        QCOMPARE(closed.size(), 1);
        QVERIFY(queryItems(opened.last())
                    .at(2)
                    .second.endsWith(u"App: Pelmora 1.4.0 (212)\nSystem: Ubuntu 24.04"_s));
    }

    // The address carries the message: whether a browser opens or not, none of it is printed.
    void browserIsHandedTheAddressWithoutAWordOnStandardError_data()
    {
        // The flag decides whether an opener is installed and is also the result expected from the
        // launcher.
        QTest::addColumn<bool>("opener");
        QTest::newRow("no browser on the system") << false;
        QTest::newRow("the desktop's opener") << true;
    }

    void browserIsHandedTheAddressWithoutAWordOnStandardError()
    {
        QFETCH(bool, opener);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString handed = bin.filePath(u"handed"_s);
        if (opener) {
            // Notes the address it was handed and where its own messages would go.
            QFile script(bin.filePath(u"xdg-open"_s));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script sets its own PATH because it inherits one that holds nothing but the
            // temporary directory. It writes to a side file and then renames it, so the awaited
            // name never appears with half its content.
            script.write("#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n%s' \"$1\" \"$(readlink "
                         "/proc/$$/fd/2)\" > \"$0.tmp\"\n"
                         "mv \"$0.tmp\" \"" +
                         QFile::encodeName(handed) + "\"\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        // With the temporary directory as the whole PATH, no opener installed on the machine can
        // be found through it.
        qputenv("PATH", QFile::encodeName(bin.path()));
        qunsetenv("BROWSER");
        // A failed check returns from the function early, so the restoring is tied to scope exit.
        // An unset or empty BROWSER is left unset.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            if (!browser.isEmpty())
                qputenv("BROWSER", browser);
        });

        const QUrl address = FeedbackIssue::address(u"Bug"_s, u"My private words"_s, context);
        // The pattern matches any warning with at least one character, so even a Qt message about
        // a failed launch fails the test.
        QTest::failOnWarning(QRegularExpression(u"."_s));
        QCOMPARE(FeedbackView::systemBrowser()(address), opener);
        if (!opener)
            return;
        // The opener runs as a separate process and may still be working when the launcher
        // returns, hence the polling.
        QTRY_VERIFY(QFile::exists(handed));
        QFile file(handed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The second line is where the script's standard error pointed: /dev/null means that
        // whatever an opener prints is dropped.
        QCOMPARE(file.readAll(), address.toEncoded() + "\n/dev/null");
    }

    // Nothing in the sheet overlaps anything else, in its fixed size, before and after the error
    // line shows.
    void controlsKeepTheirPlaceInTheFixedSize_data()
    {
        QTest::addColumn<bool>("failedSubmit");
        QTest::newRow("as it opens") << false;
        QTest::newRow("after no browser could be opened") << true;
    }

    void controlsKeepTheirPlaceInTheFixedSize()
    {
        QFETCH(bool, failedSubmit);
        PelmTest::DesignSystem::registerBundleAssets();
        FeedbackView sheet(context, [](const QUrl &) { return false; });
        sheet.show();
        // The visibility and geometry checks below need a sheet that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        if (failedSubmit) {
            sheet.findChild<QPlainTextEdit *>(u"feedback-message"_s)->setPlainText(u"Export is slow"_s);
            sheet.findChild<PelmButton *>(u"feedback-submit"_s)->click();
            QVERIFY(sheet.findChild<PelmLabel *>(u"feedback-error"_s)->isVisible());
        }
        // Layout changes, such as the error line appearing, are delivered as posted events;
        // without this the rectangles could be out of date.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(sheet.size(), FeedbackView::sheetSize);

        // Each widget is compared with those already placed, so every visible pair is checked
        // once.
        QList<std::pair<QString, QRect>> placed;
        const QStringList names{u"feedback-category"_s,        u"feedback-message-area"_s,
                                u"feedback-include-context"_s, u"feedback-submit"_s,
                                u"feedback-cancel"_s,          u"feedback-error"_s,
                                u"feedback-notice"_s};
        for (const QString &name : names) {
            const auto *widget = sheet.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            // The error line is hidden until a submit fails, so it takes no part in the first row.
            if (!widget->isVisible())
                continue;
            // Widgets may have different parents, so positions are mapped to the sheet before they
            // are compared.
            const QRect rect(widget->mapTo(&sheet, QPoint()), widget->size());
            QVERIFY2(sheet.rect().contains(rect), qPrintable(name));
            // A wrapped line gets the height its text needs at its width.
            if (widget->hasHeightForWidth())
                QVERIFY2(widget->height() >= widget->heightForWidth(widget->width()), qPrintable(name));
            for (const auto &[other, otherRect] : placed)
                QVERIFY2(!rect.intersects(otherRect), qPrintable(name + u" overlaps "_s + other));
            placed.append({name, rect});
        }
    }

    void cancelAndCloseOpenNothing()
    {
        int opened = 0;
        // This browser would report success, so a zero count at the end means it was never called.
        FeedbackView sheet(context, [&](const QUrl &) { return ++opened > 0; });
        QSignalSpy closed(&sheet, &FeedbackView::closeRequested);
        sheet.findChild<QPlainTextEdit *>(u"feedback-message"_s)->setPlainText(u"Kept nowhere"_s);
        sheet.findChild<PelmButton *>(u"feedback-cancel"_s)->click();
        sheet.findChild<PelmButton *>(u"close-feedback"_s)->click();
        // Both buttons emit the same request. The sheet leaves closing to its listener, which is
        // why the second click still works after the first.
        QCOMPARE(closed.size(), 2);
        QCOMPARE(opened, 0);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this source file
// and not in a header.
PELM_TEST_CLASS(FeedbackTests)

#include "FeedbackTests.moc"
