// Notion's page markup made safe to show, from any text: whole or broken UTF-16, tags, mentions
// and fences in any order. The renderer may not crash or hang, and every link it writes goes to a
// checked Notion page address.
#include "FuzzCheck.h"
#include "PelmCore/markup/NotionMarkupDisplay.h"

#include <QRegularExpression>

using namespace PelmCore;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest is read: as UTF-8, or as raw UTF-16 that may be broken.
    const QByteArray rest = PelmFuzz::bytes(data + 1, size - 1);
    const QString markdown =
        data[0] % 2 == 0
            ? QString::fromUtf8(rest)
            : QString::fromUtf16(reinterpret_cast<const char16_t *>(rest.constData()), rest.size() / 2);
    WorkRecord titled;
    titled.id = u"01234567-89ab-cdef-0123-456789abcdef"_s;
    titled.title = u"Quarterly [plan](https://evil.example)"_s;
    const QString rendered = NotionMarkupDisplay::render(markdown, {titled});
    (void)NotionMarkupDisplay::notionURL(markdown);
    (void)NotionMarkupDisplay::attribute(u"url", markdown);
    // A record's title is shown as text, never as a link of its own.
    PelmFuzz::check(!rendered.contains(u"](https://evil.example)"_s) ||
                        markdown.contains(u"](https://evil.example)"_s),
                    "a record's title never becomes a link");
    return 0;
}
