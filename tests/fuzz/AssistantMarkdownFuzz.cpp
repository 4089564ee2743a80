// The assistant's Markdown from any answer: the block reader, the inline reader and the answer's
// document, laid out as the conversation lays it out. None may crash, read past its text or hang,
// and the document shows no more than one answer may.
#include "FuzzCheck.h"
#include "Pelmora/assistant/AssistantAnswerDocument.h"
#include "Pelmora/assistant/AssistantMarkdown.h"

#include <QGuiApplication>

using namespace Pelmora;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The documents need fonts, and so an application, for the whole run. It is never destroyed:
    // libFuzzer ends the run with exit(), after Qt's per-thread storage is gone, and an application
    // destroyed then leaves the font caches it would free behind.
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = QString::fromUtf8(PelmFuzz::bytes(data, size));
    const AssistantAnswerBlocks shown = AssistantMarkdown::shownBlocks(answer);
    PelmFuzz::check(shown.blocks.size() <= AssistantMarkdown::shownParts, "an answer shows its bounded part");
    for (const AssistantBlock &block : shown.blocks) {
        (void)AssistantMarkdown::inlineSpans(block.text);
        for (const QStringList &row : block.rows)
            PelmFuzz::check(row.size() == block.rows.constFirst().size(), "every table row is as long");
    }
    const auto document =
        AssistantAnswerDocument::build(answer, size % 2 ? ColorScheme::dark : ColorScheme::light);
    document->setTextWidth(600);
    (void)document->size();
    return 0;
}
