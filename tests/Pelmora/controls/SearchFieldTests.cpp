/*
 * Drives WorkspaceSearch inside a small real window and checks its text, focus and painted look.
 * SearchWindow adds a competing text field and finds the inner parts through the object tree, so
 * the tests depend on object names. Typing and the clear button must report through textEdited,
 * while setText stays silent. Focus is asked for with a number: a changed value takes it, a
 * repeated one does not, and a request made while hidden waits until the field is shown.
 */
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/design/BrandColors.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Pelmora;
using namespace PelmTest::DesignSystem;

namespace {

// A window with another text field above the search field, holding focus at first, as a page's
// other controls would.
struct SearchWindow {
    explicit SearchWindow(bool searchShown = true)
        : other(new QLineEdit(&window))
        , search(new WorkspaceSearch(u"Search requests"_s, &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(search);
        search->setVisible(searchShown);
        window.resize(420, 120);
    }

    // Brings the window to the state the focus tests start from. False means it did not become
    // active and the caller must stop, because hasFocus() stays false in an inactive window.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        if (!search->focused())
            other->setFocus();
        return true;
    }

    QLineEdit *field() const { return search->findChild<QLineEdit *>(u"workspace-search"_s); }
    QAbstractButton *clearButton() const { return search->findChild<QAbstractButton *>(u"clear-search"_s); }
    // The "⌘F" hint: the one child that is neither the field nor the clear button.
    QWidget *hint() const
    {
        // Direct children only, so that widgets nested in the line edit or the button are not
        // mistaken for the hint.
        for (QWidget *child : search->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child != field() && child != clearButton())
                return child;
        }
        return nullptr;
    }
    // isVisibleTo(search) tells whether the part would show if the search field did, so it also
    // works in tests that do not show the window. A null widget counts as not shown.
    bool shown(const QWidget *widget) const { return widget && widget->isVisibleTo(search); }

    // The colour of the magnifying glass: the pixel of its square that stands out most from the fill.
    QColor iconColor() const
    {
        const QImage image = rendered(*search);
        const int middle = image.height() / 2;
        const QColor fill = image.pixelColor(image.width() / 2, 2);
        QColor mark = fill;
        // Distance is the sum of the three channel differences, and only a larger one replaces the
        // mark: with nothing drawn in the square the fill itself is returned. At the field's
        // height of 34 and one pixel per point the middle is 17, so the scan covers rows 10 to 24
        // and columns 11 to 24.
        int distance = 0;
        for (int y = middle - 7; y <= middle + 7; ++y) {
            for (int x = 11; x < 25; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const int d = std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green()) +
                              std::abs(pixel.blue() - fill.blue());
                if (d > distance) {
                    distance = d;
                    mark = pixel;
                }
            }
        }
        return mark;
    }
    // The outermost pixel of the outline, half-way down the left edge.
    QColor outlineEdge() const
    {
        const QImage image = rendered(*search);
        return image.pixelColor(0, image.height() / 2);
    }

    // Declared before the two pointers because members are initialised in this order: the window
    // has to exist when the fields take it as their parent. It also deletes them.
    QWidget window;
    QLineEdit *other;
    WorkspaceSearch *search;
};

} // namespace

class SearchFieldTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fieldCarriesPromptAndIdentifiers();
    void typingReplacesHintByClearButton();
    void setTextIsNoEdit();
    void clearEmptiesAndFocuses();
    void changedRequestFocuses();
    void comingOnScreen_data();
    void comingOnScreen();
    void outlineAndIconFollowFocus();
    void writeShots();
};

void SearchFieldTests::initTestCase()
{
    registerBundleAssets();
}

void SearchFieldTests::fieldCarriesPromptAndIdentifiers()
{
    SearchWindow window;
    QLineEdit *field = window.field();
    QVERIFY(field);
    QCOMPARE(field->accessibleName(), u"Search requests"_s);
    QCOMPARE(field->placeholderText(), u"Search requests"_s);
    QVERIFY(!field->hasFrame());
    QAbstractButton *clear = window.clearButton();
    QVERIFY(clear);
    QCOMPARE(clear->accessibleName(), u"Clear search"_s);
    QCOMPARE(clear->toolTip(), u"Clear search"_s);
    QCOMPARE(window.search->height(), 34);
}

void SearchFieldTests::typingReplacesHintByClearButton()
{
    SearchWindow window;
    QVERIFY(window.show());
    QVERIFY(window.shown(window.hint()));
    QVERIFY(!window.shown(window.clearButton()));
    QVERIFY(window.hint()->sizeHint().width() > 0);

    QSignalSpy edited(window.search, &WorkspaceSearch::textEdited);
    window.field()->setFocus();
    QTest::keyClick(window.field(), Qt::Key_A);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toString(), u"a"_s);
    QCOMPARE(window.search->text(), u"a"_s);
    QVERIFY(window.shown(window.clearButton()));
    QVERIFY(!window.shown(window.hint()));
}

void SearchFieldTests::setTextIsNoEdit()
{
    SearchWindow window;
    QSignalSpy edited(window.search, &WorkspaceSearch::textEdited);
    window.search->setText(u"billing"_s);
    QCOMPARE(window.search->text(), u"billing"_s);
    QVERIFY(window.shown(window.clearButton()));
    // Emptying through setText must bring the hint back too, still with no report: the count below
    // covers both calls.
    window.search->setText(QString());
    QVERIFY(window.shown(window.hint()));
    QCOMPARE(edited.count(), 0);
}

void SearchFieldTests::clearEmptiesAndFocuses()
{
    SearchWindow window;
    window.search->setText(u"  invoice "_s);
    QVERIFY(window.show());
    QVERIFY(window.other->hasFocus());

    // The spy starts after setText and show, so the one report it sees comes from the click.
    QSignalSpy edited(window.search, &WorkspaceSearch::textEdited);
    QTest::mouseClick(window.clearButton(), Qt::LeftButton);
    QCOMPARE(window.search->text(), QString());
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toString(), QString());
    QVERIFY(window.search->focused());
    QVERIFY(window.shown(window.hint()));
    QVERIFY(!window.shown(window.clearButton()));
}

void SearchFieldTests::changedRequestFocuses()
{
    SearchWindow window;
    QVERIFY(window.show());
    QVERIFY(!window.search->focused());

    // What counts is a change from the last value: 1 takes focus, 1 again leaves it with the other
    // field, 2 takes it again.
    window.search->setFocusRequest(1);
    QVERIFY(window.search->focused());

    // The owner evaluating again with the same value asks for nothing.
    window.other->setFocus();
    window.search->setFocusRequest(1);
    QVERIFY(!window.search->focused());
    QVERIFY(window.other->hasFocus());

    window.search->setFocusRequest(2);
    QVERIFY(window.search->focused());
}

void SearchFieldTests::comingOnScreen_data()
{
    // The column type has to match the type in QFETCH exactly, hence the qint64 casts in the rows.
    QTest::addColumn<qint64>("request");
    QTest::addColumn<bool>("focused");

    QTest::newRow("no request made") << qint64(0) << false;
    QTest::newRow("a request made before the field existed") << qint64(1) << true;
    QTest::newRow("several requests made") << qint64(3) << true;
}

void SearchFieldTests::comingOnScreen()
{
    QFETCH(qint64, request);
    QFETCH(bool, focused);

    // Hidden at first, so the request arrives while the field cannot take focus and must be kept
    // until show().
    SearchWindow window(false);
    QVERIFY(window.show());
    window.search->setFocusRequest(request);
    QVERIFY(!window.search->focused());

    window.search->show();
    QCOMPARE(window.search->focused(), focused);
    QCOMPARE(window.other->hasFocus(), !focused);
}

void SearchFieldTests::outlineAndIconFollowFocus()
{
    SearchWindow window;
    QVERIFY(window.show());
    const QColor ink = BrandColors::ink().resolved(ColorScheme::light);
    const QColor subtle = BrandColors::subtle().resolved(ColorScheme::light);

    // Colours are compared within a tolerance, the last argument. The resting outline must miss
    // ink by more than 60 and the focused one match it within 12, so an outline stuck between the
    // two fails in one of the states.
    QVERIFY(near(window.iconColor(), subtle, 16));
    // At rest a faint 1-point line: the outermost pixels are nowhere near solid ink.
    QVERIFY(!near(window.outlineEdge(), ink, 60));

    // No wait follows the request, so the new colours have to be in the very next rendering.
    window.search->setFocusRequest(1);
    QVERIFY(window.search->focused());
    QVERIFY(near(window.iconColor(), ink, 16));
    QVERIFY(near(window.outlineEdge(), ink, 12));

    // Focus moving elsewhere takes the mark away at once.
    window.other->setFocus();
    QVERIFY(near(window.iconColor(), subtle, 16));
    QVERIFY(!near(window.outlineEdge(), ink, 60));
}

// Pictures of the field for a look by eye: only with PELM_SHOT_DIR set.
void SearchFieldTests::writeShots()
{
    const QString folder = qEnvironmentVariable("PELM_SHOT_DIR");
    if (folder.isEmpty())
        QSKIP("PELM_SHOT_DIR not set");
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString suffix = scheme == ColorScheme::light ? u"light"_s : u"dark"_s;
        SearchWindow window;
        window.window.setPalette(schemePalette(scheme));
        // A second field shows the filled state under the first one's empty, focused state; the
        // window owns it.
        auto *typed = new WorkspaceSearch(u"Search requests"_s, &window.window);
        typed->setText(u"invoice export"_s);
        window.window.layout()->addWidget(typed);
        window.window.resize(420, 140);
        QVERIFY(window.show());
        window.search->setFocusRequest(1);
        QVERIFY(window.window.grab().save(QDir(folder).filePath(u"search-%1.png"_s.arg(suffix))));
    }
}

PELM_TEST_CLASS(SearchFieldTests)

#include "SearchFieldTests.moc"
