/*
 * Builds the greeting row once and afterwards only changes its texts, the dot's colour and the
 * link's visibility. The constructor leaves the date, title and connection labels empty, so show
 * has to run before the block says anything useful. Figures come ready-made through show; the
 * model is used only to open the command center's address, which is read from the brand.
 */
#include "Pelmora/today/TodayHero.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/pages/OutsideLink.h"
#include "Pelmora/today/TodayFigures.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

// The connection's dot: ok while Notion is verified and the counts are current, a warning otherwise.
class TodayHero::ConnectionDot final : public QWidget {
public:
    ConnectionDot() { setFixedSize(5, 5); }

    void setConnected(bool connected)
    {
        // Schedules a repaint; the colour itself is chosen in paintEvent.
        m_connected = connected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is resolved against this widget at each paint rather than stored, so no stale
        // colour is kept here.
        painter.setBrush((m_connected ? PelmColor::ok() : PelmColor::warn()).resolved(*this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    // Starts as a warning, so nothing claims a connection before the first figures arrive.
    bool m_connected = false;
};

TodayHero::TodayHero(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(20);

    // This layout has no parent yet; the labels put into it become children of the hero when it is
    // added to the row below.
    auto *text = new QVBoxLayout;
    text->setSpacing(8);
    m_date = new PelmKicker(QString());
    text->addWidget(m_date);
    QFont titleFont = PelmFont::sans(34, QFont::DemiBold);
    // Absolute spacing is in pixels, and the negative value draws the large letters closer
    // together.
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -1.1);
    m_title = new PelmLabel(QString(), titleFont, &BrandColors::ink);
    m_title->setObjectName(u"today-title"_s);
    text->addWidget(m_title);
    auto *subtitle =
        new PelmLabel(u"Commitments, blockers, and the context behind the work — in one place."_s,
                      PelmFont::sans(12.5, QFont::Normal), &BrandColors::muted);
    subtitle->setWordWrap(true);
    text->addWidget(subtitle);
    // Only the text column has a stretch factor, so it takes the spare width and pushes the chips
    // to the trailing edge.
    row->addLayout(text, 1);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(9);
    m_dot = new ConnectionDot;
    chips->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_connection = new PelmLabel(QString(), PelmFont::mono(9.5, QFont::Normal), &BrandColors::muted);
    m_connection->setObjectName(u"today-connection"_s);
    chips->addWidget(m_connection, 0, Qt::AlignVCenter);
    // Labels take a function that gives the colour; the lambda is needed here to fade the subtle
    // colour to 80%.
    chips->addWidget(new PelmLabel(u"·"_s, PelmFont::mono(9.5, QFont::Normal),
                                   [] { return BrandColors::subtle().opacity(0.8); }),
                     0, Qt::AlignVCenter);
    m_commandCenter = new PelmButton(PelmButtonStyle::link, u"Command center"_s);
    m_commandCenter->setObjectName(u"today-command-center"_s);
    m_commandCenter->setAccessibleName(u"Command center"_s);
    m_commandCenter->setLabelFont(PelmFont::sans(11, QFont::Medium));
    chips->addWidget(m_commandCenter, 0, Qt::AlignVCenter);
    // The address is parsed again on each click, so an unusable one opens nothing even if the
    // button is pressed.
    QObject::connect(m_commandCenter, &PelmButton::clicked, this, [this] {
        if (const std::optional<QUrl> url =
                OutsideLink::parsed(PelmCore::Brand::current().links.commandCenterURL))
            OutsideLink::open(m_model, *url);
    });
    row->addLayout(chips);
    row->setAlignment(chips, Qt::AlignBottom);
}

void TodayHero::show(const TodayFigures &figures)
{
    showDate(figures.dateLine);
    m_title->setText(figures.scope == PelmCore::WorkspaceScope::team ? u"What needs our attention?"_s
                                                                     : u"What needs your attention?"_s);
    // "Connected" heads the counts below it, so it is said only while they are numbers.
    m_dot->setConnected(figures.countsCurrent);
    // Verification is tested first. Unverified gives "Notion unverified" whatever the sources say;
    // verified with a stale projects source gives "Notion needs a refresh". The dot shows the
    // warning colour in both cases.
    m_connection->setText(!figures.verified       ? u"Notion unverified"_s
                          : figures.countsCurrent ? u"Notion connected"_s
                                                  : u"Notion needs a refresh"_s);
    m_commandCenter->setVisible(
        OutsideLink::parsed(PelmCore::Brand::current().links.commandCenterURL).has_value());
}

void TodayHero::showDate(const QString &dateLine)
{
    m_date->setText(dateLine);
}

} // namespace Pelmora
