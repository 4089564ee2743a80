#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/header/SyncingIndicator.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/WorkspaceWindow.h"
#include "Pelmora/update/UpdateController.h"
#include "Pelmora/update/UpdateFeedTransport.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QCoro/QCoroTimer>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// A helper that takes its time: the identity check answers (with an error) only after a while,
// so the refresh, and the syncing indicator with it, stays on for the length of a test.
class SlowTransport final : public NotionTransport {
public:
    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList, std::optional<QByteArray>) const override
    {
        co_await QCoro::sleepFor(std::chrono::seconds(3));
        co_return PelmDataError::sourceUnavailable(u"Notion could not be reached."_s);
    }
};

// Notes the window-relative rectangle of every paint event in `window`.
class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(QWidget *window)
        : m_window(window)
    {}

    QList<QPair<QString, QRect>> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            const QRect rect = static_cast<QPaintEvent *>(event)->region().boundingRect();
            painted.append({QString::fromLatin1(widget->metaObject()->className()),
                            QRect(widget->mapTo(m_window, rect.topLeft()), rect.size())});
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

class SyncingRepaintTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        PelmTest::keepUserFoldersIn(m_folder);
        PelmTest::ShellFixture::resetBrandAndSettings();
    }

    // While a refresh runs, the spinner turns every tenth of a second; each turn repaints the
    // spinner's own square and nothing else of the window.
    void syncingRepaintsOnlyTheSpinner()
    {
        auto model =
            std::make_unique<WorkspaceModel>(NotionService(std::make_shared<const SlowTransport>(), false),
                                             m_folder.filePath(u"cache"_s), QStringList());
        const std::weak_ptr<const void> refreshRunning = model->refreshRunning();
        WorkspaceNavigation navigation;
        UpdateController updates(AppBundle(m_folder.path()), {}, false, nullptr);
        auto window =
            std::make_unique<WorkspaceWindow>(*model, navigation, updates, false, ColorScheme::light);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        model->refresh();
        auto *indicator = window->findChild<SyncingIndicator *>();
        QVERIFY(indicator);
        QTRY_VERIFY(indicator->isVisible() && indicator->isAnimating());
        // Showing the indicator lays the header out again on the next turn; once the spinner has
        // turned twice on its own, what follows is the animation alone.
        const auto *spinner = indicator->findChild<PelmSpinner *>();
        PaintRecorder settling(window.get());
        qApp->installEventFilter(&settling);
        QTRY_VERIFY(std::count_if(settling.painted.cbegin(), settling.painted.cend(), [](const auto &paint) {
                        return paint.first == QString::fromLatin1(PelmSpinner::staticMetaObject.className());
                    }) >= 2);
        qApp->removeEventFilter(&settling);

        const QRect spinnerRect(spinner->mapTo(window.get(), QPoint(0, 0)), spinner->size());
        PaintRecorder recorder(window.get());
        qApp->installEventFilter(&recorder);
        QTRY_VERIFY(recorder.painted.size() >= 4);
        qApp->removeEventFilter(&recorder);
        QVERIFY(model->syncing());

        QVERIFY2(recorder.painted.size() >= 4, "the spinner did not turn");
        for (const auto &[className, rect] : std::as_const(recorder.painted))
            QVERIFY2(spinnerRect.contains(rect),
                     qPrintable(u"%1 repainted %2,%3 %4×%5 beyond the spinner"_s.arg(className)
                                    .arg(rect.x())
                                    .arg(rect.y())
                                    .arg(rect.width())
                                    .arg(rect.height())));

        // The refresh the window started outlives the model until the helper answers: it then
        // ends, and leaves nothing behind at exit.
        window.reset();
        model.reset();
        QTRY_VERIFY_WITH_TIMEOUT(refreshRunning.expired(), 10000);
    }

private:
    QTemporaryDir m_folder;
};

PELM_TEST_CLASS(SyncingRepaintTest)
#include "SyncingRepaintTest.moc"
