/*
 * Turns one page state into a column of header, properties, page text with notes, and a full-page
 * link. setState stores the state and runs rebuild, which makes fresh header and property widgets,
 * swaps them in, then has fillContent refresh the text and the notes under it. The text widget
 * goes through showText instead, because it is borrowed from the document cache and has to be
 * returned there. Buttons and text links all end in m_open, which receives an address or none.
 */
#include "Pelmora/reader/NotionContentView.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/markup/NotionMarkupDisplay.h"
#include "PelmCore/markup/NotionRelationDisplay.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/NotionWeb.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/controls/MomentText.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/reader/SafeNotionDocument.h"
#include "Pelmora/reader/SafeNotionMarkdown.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;
using PelmCore::NotionField;
using PelmCore::WorkRecord;

namespace Pelmora {

namespace {

// The text styles of the reader in the design system's faces.
QFont captionFont(QFont::Weight weight = QFont::Normal)
{
    return PelmFont::sans(11, weight);
}

QFont bodyFont()
{
    return PelmFont::sans(13, QFont::Normal);
}

QFont headlineFont()
{
    return PelmFont::sans(13, QFont::DemiBold);
}

AppearanceColor warning()
{
    return PelmColor::warn();
}

PelmLabel *label(const QString &text, const QFont &font, PelmLabel::Color color, QWidget *parent)
{
    auto *label = new PelmLabel(text, font, std::move(color), parent);
    label->setWordWrap(true);
    return label;
}

// Hands back the label it was given, so the call can wrap label() inside an addWidget line.
PelmLabel *selectable(PelmLabel *label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Installs the layout on the widget at once, unlike row(), whose layout belongs to nobody until
// the caller sets it on a widget or adds it to another layout.
QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A link-style button whose accessible name is its label, with a target at least 24 points high
// (the label stays at the top of it, where running text puts it).
PelmButton *linkButton(const QString &text, const QString &identifier, QWidget *parent)
{
    auto *button = new PelmButton(PelmButtonStyle::link, text, parent);
    button->setObjectName(identifier);
    button->setAccessibleName(text);
    button->setMinimumHeight(24);
    return button;
}

// A symbol beside a caption, as the header and the incomplete-page note show them.
QWidget *symbolNote(const QString &symbol, const QString &text, PelmLabel::Color color, QWidget *parent)
{
    auto *note = new QWidget(parent);
    QHBoxLayout *layout = row(6);
    note->setLayout(layout);
    layout->addWidget(new PelmSymbolView(symbol, 11, color, QFont::Normal, note), 0, Qt::AlignTop);
    layout->addWidget(label(text, captionFont(), color, note), 1);
    return note;
}

} // namespace

NotionContentView::NotionContentView(NotionDocumentCache &cache, Open open, QWidget *parent)
    : QWidget(parent)
    , m_cache(cache)
    , m_open(std::move(open))
{
    setObjectName(u"page-reader"_s);
    // The wrapped labels grow taller as the view gets narrower, so the policy has to tell the
    // parent layout that height depends on width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_layout = column(this, 18);

    m_header = new QWidget(this);
    m_properties = new QWidget(this);
    m_contentSection = new QWidget(this);
    m_contentSection->setObjectName(u"page-content"_s);
    m_contentLayout = column(m_contentSection, 8);
    // The heading takes index 0 of this layout for the life of the view; showText relies on that
    // when it inserts the text at index 1.
    m_contentLayout->addWidget(label(u"Page content"_s, headlineFont(), &BrandColors::ink, m_contentSection));

    m_openFullPage = linkButton(u"Open full page in Notion"_s, u"open-full-page"_s, this);
    // The address is read from m_state at the moment of the click, so this one connection stays
    // right across later states, while rebuild merely switches the button on or off.
    connect(m_openFullPage, &PelmButton::clicked, this, [this] { m_open(m_state.sourceURL); });

    m_layout->addWidget(m_header);
    m_layout->addWidget(m_properties);
    m_layout->addWidget(m_contentSection);
    m_layout->addWidget(m_openFullPage, 0, Qt::AlignLeft);
    rebuild();
}

NotionContentView::~NotionContentView()
{
    // An empty text makes showText return the borrowed view to the cache. This has to happen
    // before the QWidget base destructor runs, which would delete the view along with the other
    // children. It is also why the cache must still exist here.
    showText(QString());
}

void NotionContentView::setState(NotionContentState state)
{
    m_state = std::move(state);
    rebuild();
}

void NotionContentView::rebuild()
{
    // The old sections go once control returns to the event loop: a click in one of them may be
    // what set the new state. The layout item that held one is handed back, and goes at once.
    const auto replace = [this](QWidget *&section, QWidget *replacement) {
        delete m_layout->replaceWidget(section, replacement);
        section->hide();
        section->deleteLater();
        section = replacement;
    };
    // Header and properties are made anew for every state, whereas the content section stays in
    // place and fillContent changes what is inside it.
    replace(m_header, header());
    replace(m_properties, properties());
    fillContent();
    m_openFullPage->setEnabled(m_state.sourceURL.has_value());
}

QWidget *NotionContentView::header() const
{
    auto *header = new QWidget;
    header->setObjectName(u"page-reader-header"_s);
    QHBoxLayout *layout = row(8);
    header->setLayout(layout);
    const std::optional<PelmCore::NotionPageContent> &content = m_state.content;
    // The current flag wins over a missing content: current with nothing loaded still reads "Page
    // text checked". Otherwise absent content gives "not loaded", and loaded but unconfirmed
    // content gives "Last-known".
    const QString status = m_state.current ? u"Page text checked"_s
                           : !content      ? u"Page text not loaded"_s
                                           : u"Last-known page text"_s;
    layout->addWidget(
        new PelmSymbolView(m_state.current ? u"checkmark.circle"_s : u"clock.arrow.circlepath"_s, 11,
                           &BrandColors::muted, QFont::Normal, header));
    layout->addWidget(new PelmLabel(status, captionFont(), &BrandColors::muted, header));
    if (content) {
        layout->addWidget(new PelmLabel(u"\u00B7 "_s + MomentText::abbreviated(content->checkedAt,
                                                                               QTimeZone::systemTimeZone(),
                                                                               QLocale::system()),
                                        captionFont(), &BrandColors::muted, header));
    }
    if (m_state.loading)
        layout->addWidget(new PelmSpinner(u"Loading page text"_s, header));
    layout->addStretch(1);
    return header;
}

QWidget *NotionContentView::properties() const
{
    auto *section = new QWidget;
    section->setObjectName(u"page-properties"_s);
    // Loaded content with an empty property list counts as having none, so the fallback list is
    // used then too. Both choices are lists inside m_state, so the reference binds to one of them
    // without a copy.
    const QList<NotionField> &fields = m_state.content && !m_state.content->properties.isEmpty()
                                           ? m_state.content->properties
                                           : m_state.fallbackProperties;
    // An empty section is still returned, as rebuild needs a widget to put in the slot; hiding it
    // keeps the layout from reserving room for it.
    if (fields.isEmpty()) {
        section->hide();
        return section;
    }
    QVBoxLayout *layout = column(section, 10);
    layout->addWidget(label(u"Notion properties"_s, headlineFont(), &BrandColors::ink, section));
    for (const NotionField &field : fields)
        layout->addWidget(property(field));
    return section;
}

QWidget *NotionContentView::property(const NotionField &field) const
{
    auto *block = new QWidget;
    block->setObjectName(u"page-property"_s);
    block->setAccessibleName(field.name);
    QVBoxLayout *layout = column(block, 3);
    layout->addWidget(
        selectable(label(field.name, captionFont(QFont::DemiBold), &BrandColors::muted, block)));

    // Parsing is tried first and on the value alone, whatever the field's type, so a value that
    // parses as support details is shown as a summary even in a field that also has related pages.
    if (const std::optional<PelmCore::SupportDetails> details =
            PelmCore::SupportDetails::parse(field.value)) {
        auto *summary = new QWidget(block);
        QVBoxLayout *lines = column(summary, 4);
        const auto add = [&](const QString &text) {
            lines->addWidget(selectable(label(text, bodyFont(), &BrandColors::ink, summary)));
        };
        add(u"Request type: "_s + details->kind.rawValue() + u" \u00B7 Impact: "_s +
            details->impact.rawValue());
        // Request type and impact are shown for each parsed summary, but the free-text parts get a
        // line only when filled in. A summary with just a report therefore has two lines.
        if (!details->report.isEmpty())
            add(u"Report: "_s + details->report);
        if (!details->nextAction.isEmpty())
            add(u"Next action: "_s + details->nextAction);
        if (!details->verification.isEmpty())
            add(u"Verification: "_s + details->verification);
        if (!details->remedy.isEmpty())
            add(u"Remedy: "_s + details->remedy);
        layout->addWidget(summary);
    } else if (field.type == "relation"_L1 && !field.relatedPageIDs.isEmpty()) {
        for (const QString &pageID : field.relatedPageIDs)
            layout->addWidget(relation(pageID));
    } else {
        // A relation without page ids also lands here and shows its plain value, or "Empty" if
        // that is blank, so the property name does not stand over nothing.
        const QString value = field.value.isEmpty() ? u"Empty"_s : field.value;
        layout->addWidget(selectable(label(value, bodyFont(), &BrandColors::ink, block)));
    }

    if (!field.complete)
        layout->addWidget(
            label(u"This property may be incomplete in the app."_s, captionFont(), &warning, block));
    if (field.url) {
        PelmButton *open = linkButton(u"Open property link"_s, u"open-property-link"_s, block);
        // The address is copied into the handler because field refers into m_state, which the next
        // setState replaces while this button may still be waiting for its deferred deletion.
        connect(open, &PelmButton::clicked, this, [this, url = *field.url] { m_open(url); });
        layout->addWidget(open, 0, Qt::AlignLeft);
    }
    return block;
}

QWidget *NotionContentView::relation(const QString &pageID) const
{
    auto *relation = new QWidget;
    relation->setObjectName(u"page-relation"_s);
    QVBoxLayout *layout = column(relation, 3);
    const std::optional<WorkRecord> record =
        PelmCore::NotionRelationDisplay::record(pageID, m_state.relatedRecords);
    // A loaded record's own address comes first. A record without one, or an id with no loaded
    // record, falls through to an address built from the id's digits; if the id yields no digits
    // either, link stays empty.
    std::optional<QUrl> link;
    if (record && record->url)
        link = record->url;
    else if (const std::optional<QString> digits = PelmCore::NotionID(pageID).uuidKey())
        link = PelmCore::NotionWeb::link(PelmCore::NotionWeb::baseAddress, *digits);

    // The texts of the row share their first baseline; each sits at the top of its box.
    QHBoxLayout *line = row(8);
    PelmButton *open = nullptr;
    if (record) {
        open = linkButton(record->title, u"open-relation"_s, relation);
        line->addWidget(open, 0, Qt::AlignTop);
        line->addWidget(
            new PelmLabel(record->collection.displayName(), captionFont(), &BrandColors::muted, relation), 0,
            Qt::AlignTop);
    } else {
        line->addWidget(new PelmLabel(u"Related Notion page"_s, bodyFont(), &BrandColors::ink, relation), 0,
                        Qt::AlignTop);
        open = linkButton(u"Open in Notion"_s, u"open-relation"_s, relation);
        // Without a record the link depends wholly on the id, so an id that gives no address
        // leaves the button visible but disabled.
        open->setEnabled(link.has_value());
        // Lowered by the difference of the two faces' ascents (the link style draws at 11 points).
        auto *lowered = new QVBoxLayout;
        lowered->setContentsMargins(0, 0, 0, 0);
        lowered->addSpacing(qRound(QFontMetricsF(bodyFont()).ascent() -
                                   QFontMetricsF(PelmFont::sans(11, QFont::Medium)).ascent()));
        lowered->addWidget(open);
        line->addLayout(lowered);
    }
    connect(open, &PelmButton::clicked, this, [this, link] { m_open(link); });
    line->addStretch(1);
    layout->addLayout(line);
    // The id is shown as it was received, resolved or not, and can be selected for copying.
    layout->addWidget(
        selectable(label(pageID, PelmFont::mono(10, QFont::Normal), &BrandColors::muted, relation)));
    return relation;
}

void NotionContentView::fillContent()
{
    // Deletion is deferred, so the old notes are hidden first; otherwise they would stay visible
    // beside the new ones until the event loop runs.
    for (QWidget *note : std::as_const(m_contentNotes)) {
        note->hide();
        note->deleteLater();
    }
    m_contentNotes.clear();
    // Notes are appended at the end of the layout and recorded in m_contentNotes, which is what
    // lets the next call find and remove them. The order of the calls below is the order on
    // screen.
    const auto note = [this](QWidget *widget) {
        m_contentLayout->addWidget(widget);
        m_contentNotes.append(widget);
    };

    const std::optional<PelmCore::NotionPageContent> &content = m_state.content;
    // Text made only of white space counts as no text, so such a page gets a note rather than a
    // blank area.
    const bool hasText = content && !PelmCore::TextFolding::trimmed(content->markdown).isEmpty();
    showText(hasText ? PelmCore::NotionMarkupDisplay::render(content->markdown, m_state.relatedRecords)
                     : QString());

    // Whether the text was cut short is known only from the built document, so this check has to
    // follow showText. m_text is null when there is no text to show.
    if (m_text && m_text->shownDocument()->shortened()) {
        note(label(u"This page is too long to show in full here. Open the page in Notion for the rest."_s,
                   captionFont(), &warning, m_contentSection));
    }
    // At most one of these body-sized notes appears. Content with blank text and complete unset
    // says the text is incomplete, and then also gets the symbol note below; blank text on a
    // complete page says just that it has no text blocks.
    if (!content) {
        note(label(m_state.loading ? u"Loading page text\u2026"_s
                                   : u"Page text is unavailable here. Open the source in Notion."_s,
                   bodyFont(), &BrandColors::muted, m_contentSection));
    } else if (!hasText) {
        note(label(content->complete ? u"This Notion page has no text blocks."_s
                                     : u"Page text is incomplete; check the source page."_s,
                   bodyFont(), &BrandColors::muted, m_contentSection));
    }
    if (content && !content->complete) {
        note(symbolNote(u"exclamationmark.circle"_s,
                        u"Some blocks or properties could not be shown here. Open the page in Notion for the "
                        u"complete source."_s,
                        &warning, m_contentSection));
    }
    if (content) {
        for (const QString &warningText : content->warnings)
            note(label(warningText, captionFont(), &BrandColors::muted, m_contentSection));
    }
    if (m_state.error)
        note(label(*m_state.error, captionFont(), &warning, m_contentSection));
}

void NotionContentView::showText(const QString &markdown)
{
    // The comparison is with the rendered text, so a state that changes only properties, warnings
    // or the loading flag leaves the view, its layout and its selection untouched.
    if (m_text && m_text->markdown() == markdown)
        return;
    if (m_text) {
        // Ownership passes to the cache here, and m_text is cleared straight after so that nothing
        // in this class can reach a view the cache may delete or lend out.
        m_cache.giveBack(std::unique_ptr<SafeNotionMarkdown>(m_text));
        m_text = nullptr;
    }
    if (markdown.isEmpty())
        return;
    // The unique_ptr is released because insertWidget below makes the view a child of the content
    // section, which owns it in the Qt way until it is given back.
    m_text = m_cache.take(markdown, colorScheme(*this)).release();
    m_text->setObjectName(u"page-text"_s);
    m_text->setAccessibleName(u"Page content"_s);
    // Made on every take, since giveBack drops the linkOpened connections; a returning view
    // therefore does not report a click twice or to an earlier reader.
    connect(m_text, &SafeNotionMarkdown::linkOpened, this, [this](const QUrl &url) { m_open(url); });
    // Below the heading, before any note.
    m_contentLayout->insertWidget(1, m_text);
    // A view from the cache was hidden explicitly by giveBack, and adding it to a layout does not
    // undo that.
    m_text->show();
}

} // namespace Pelmora
