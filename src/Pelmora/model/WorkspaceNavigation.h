#pragma once

#include <QObject>

namespace Pelmora {

// What the menu commands, the sidebar and the finder ask of the window: the finder sheet, keyboard
// focus for the search field of the area on screen, and the keyboard into the page. Owned by the
// application for the life of the process; read and written on the GUI thread only.
class WorkspaceNavigation final : public QObject {
    Q_OBJECT

public:
    explicit WorkspaceNavigation(QObject *parent = nullptr)
        : QObject(parent)
    {}

    bool showingFinder() const { return m_showingFinder; }
    void setShowingFinder(bool showing)
    {
        if (m_showingFinder == showing)
            return;
        m_showingFinder = showing;
        Q_EMIT showingFinderChanged(showing);
    }

    // A counter whose value means nothing: each change asks the visible search field for focus.
    qint64 searchFocusRequest() const { return m_searchFocusRequest; }
    void requestSearchFocus() { Q_EMIT searchFocusRequestChanged(++m_searchFocusRequest); }

    // An area was chosen from the keyboard: its page's first control takes focus once the page is
    // on screen.
    void requestPageFocus() { Q_EMIT pageFocusRequested(); }

Q_SIGNALS:
    void showingFinderChanged(bool showing);
    void searchFocusRequestChanged(qint64 request);
    void pageFocusRequested();

private:
    bool m_showingFinder = false;
    qint64 m_searchFocusRequest = 0;
};

} // namespace Pelmora
