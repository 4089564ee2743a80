#pragma once

#include "Pelmora/onboarding/FeedbackIssue.h"

#include <QSize>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace Pelmora {

class OutlinedTextArea;
class PelmButton;
class PelmLabel;
class PelmSegmented;

// Feedback turned into a prefilled public issue: a kind, a message and, if wanted, the versions,
// opened in the browser for the user to file. Nothing is sent or kept by the app. The sheet closes
// only once the browser has the address; otherwise it keeps the text and says so.
class FeedbackView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{560, 470};

    // Hands an address to the default browser; false when none could take it.
    using OpenURL = std::function<bool(const QUrl &)>;
    static OpenURL systemBrowser();

    FeedbackView(FeedbackIssue::Context context, OpenURL openURL, QWidget *parent = nullptr);

    QString category() const { return m_category; }

Q_SIGNALS:
    void closeRequested();

private:
    void submit();
    void render();

    FeedbackIssue::Context m_context;
    OpenURL m_openURL;
    QString m_category = QStringLiteral("Idea");

    PelmSegmented *m_categories;
    OutlinedTextArea *m_message;
    QCheckBox *m_includeContext;
    PelmButton *m_submit;
    PelmLabel *m_error;
};

} // namespace Pelmora
