// The JSON readers over the same bytes: the strict reader, the cursor and the tree, and the Notion
// answer readers built on them and on Qt's parser. None may crash, hang or leak, the cursor refuses
// exactly what the strict reader refuses, and what the strict reader accepts reads back the same
// after the writer has written it.
#include "FuzzCheck.h"
#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/json/JsonCursor.h"
#include "PelmCore/json/JsonNode.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonTree.h"
#include "PelmCore/json/JsonWriter.h"

using namespace PelmCore;

namespace {

// Reads every value of the tree the way the decoders do.
void walk(const JsonNode &node, int depth = 0)
{
    if (depth > 600)
        return;
    (void)node.toString();
    (void)node.toDouble();
    (void)node.toInteger();
    (void)node.toBool();
    for (auto it = node.begin(), end = node.end(); it != end; ++it) {
        if (node.isObject())
            (void)node.value(it.key());
        walk(*it, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = PelmFuzz::bytes(data, size);

    const std::optional<JsonReader::Result> read = JsonReader::read(input);
    JsonCursor cursor(input);
    const bool cursorReads = cursor.skipValue() && cursor.atEnd();
    PelmFuzz::check(cursorReads == read.has_value(), "the cursor refuses exactly what the reader refuses");
    if (read) {
        const QByteArray written = JsonWriter::write(read->value);
        const std::optional<JsonReader::Result> again = JsonReader::read(written);
        PelmFuzz::check(again && again->value == read->value, "a value read back after writing is the same");
    }

    if (const std::optional<JsonTree> tree = JsonTree::parse(input)) {
        walk(tree->root());
        (void)tree->root().toJsonValue();
    }
    (void)NotionJson::jsonObject(input);
    if (const auto tree = NotionJson::jsonTree(input))
        walk(tree->root());
    return 0;
}
