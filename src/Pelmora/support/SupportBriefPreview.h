#pragma once

#include <QWidget>

class QClipboard;

namespace Pelmora {

class PelmButton;
class SupportText;

// The sheet that shows a support request's review-only investigation brief as verbatim,
// selectable text and copies it to the clipboard. It sends the brief nowhere and runs nothing.
// "Copied" stands once the clipboard took the text, until the sheet closes.
class SupportBriefPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{700, 650};

    // `clipboard`: where Copy writes; the application's when absent.
    explicit SupportBriefPreview(const QString &brief, QClipboard *clipboard = nullptr,
                                 QWidget *parent = nullptr);

    const QString &brief() const { return m_brief; }
    bool copied() const { return m_copied; }
    SupportText *text() const { return m_text; }
    PelmButton *copyButton() const { return m_copy; }
    PelmButton *closeButton() const { return m_close; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

private:
    void copy();

    const QString m_brief;
    QClipboard *m_clipboard;
    bool m_copied = false;
    SupportText *m_text;
    PelmButton *m_copy;
    PelmButton *m_close;
};

} // namespace Pelmora
