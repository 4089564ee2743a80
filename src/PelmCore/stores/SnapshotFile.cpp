/*
 * Turns a collection snapshot into JSON bytes and back without building a value tree. Writer
 * appends to one buffer in a fixed member order and hands the buffer on between records. Reader
 * walks the text once, gathers an object's members in local slots and judges them when the object
 * closes, giving a whole snapshot or nothing. Both sides must agree on the keys: the reader skips
 * a key it does not know, so a member added to the writer alone is lost on reading.
 */
#include "PelmCore/stores/SnapshotFile.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonCursor.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/records/RecordJson.h"

#include <QHash>

#include <utility>

namespace PelmCore {

namespace {

// Members are written in sorted key order (by UTF-16 code units, as JsonWriter writes an object's
// keys); each key below is plain ASCII, so it goes in as it stands.
// Bytes are handed on once a record takes them past SnapshotFile::pieceSize, and at the end.
class Writer final {
public:
    explicit Writer(const std::function<void(QByteArrayView)> &put)
        : m_put(put)
    {
        // 262,144 bytes and a quarter more make 327,680: a record begun just below pieceSize can
        // add about 64 KB before the buffer has to grow.
        m_out.reserve(SnapshotFile::pieceSize + SnapshotFile::pieceSize / 4);
    }

    // The literals carry the commas and quotes, so a new member has to go in at its sorted place
    // with its comma in front.
    void snapshot(const CollectionSnapshot &snapshot)
    {
        m_out.append("{\"collection\":");
        text(snapshot.collection.rawValue());
        boolean(",\"complete\":", snapshot.complete);
        if (snapshot.error) {
            m_out.append(",\"error\":");
            text(*snapshot.error);
        }
        m_out.append(",\"records\":");
        list(snapshot.records, &Writer::record);
        boolean(",\"stale\":", snapshot.stale);
        if (snapshot.updatedAt) {
            m_out.append(",\"updatedAt\":");
            JsonWriter::appendNumber(m_out, StoredDate::toSeconds(*snapshot.updatedAt));
        }
        m_out.append('}');
        // Earlier records may have gone out already; this last piece holds at least the closing
        // members, so `put` is called even for an empty record list.
        m_put(m_out);
        m_out.resize(0);
    }

private:
    void text(QStringView text) { JsonWriter::appendString(m_out, text); }

    // An absent value drops the key with it, since `key` brings its own leading comma. A present
    // but empty text is still written, as "".
    void optionalText(const char *key, const std::optional<QString> &value)
    {
        if (!value)
            return;
        m_out.append(key);
        text(*value);
    }

    // `key` goes in unescaped, so it may carry punctuation: field() passes the opening brace along
    // with its first key.
    void boolean(const char *key, bool value)
    {
        m_out.append(key);
        m_out.append(value ? QByteArrayView("true") : QByteArrayView("false"));
    }

    void texts(const QStringList &texts) { list(texts, &Writer::text); }

    // `write` is a member function, so one loop serves texts, fields and records. Items a and b
    // give [a,b], and no items give [].
    template <typename Item, typename Write>
    void list(const QList<Item> &items, Write write)
    {
        m_out.append('[');
        bool first = true;
        for (const Item &item : items) {
            // The comma goes before an item, not after it. When record() has just emptied the
            // buffer, the comma simply opens the next piece.
            if (!std::exchange(first, false))
                m_out.append(',');
            (this->*write)(item);
        }
        m_out.append(']');
    }

    void field(const NotionField &field)
    {
        boolean("{\"complete\":", field.complete);
        m_out.append(",\"name\":");
        text(field.name);
        m_out.append(",\"relatedPageIDs\":");
        texts(field.relatedPageIDs);
        m_out.append(",\"type\":");
        text(field.type);
        if (field.url) {
            m_out.append(",\"url\":");
            text(RecordJson::linkText(*field.url));
        }
        m_out.append(",\"value\":");
        text(field.value);
        m_out.append('}');
    }

    void record(const WorkRecord &record)
    {
        m_out.append("{\"clientIDs\":");
        texts(record.clientIDs);
        m_out.append(",\"collection\":");
        text(record.collection.rawValue());
        optionalText(",\"dueDate\":", record.dueDate);
        m_out.append(",\"id\":");
        text(record.id);
        optionalText(",\"lastEditedAt\":", record.lastEditedAt);
        // An absent list is left out while an empty one is written as [], so the two read back as
        // different values. The same holds for `properties` below.
        if (record.meetingIDs) {
            m_out.append(",\"meetingIDs\":");
            texts(*record.meetingIDs);
        }
        m_out.append(",\"ownerIDs\":");
        texts(record.ownerIDs);
        m_out.append(",\"owners\":");
        texts(record.owners);
        optionalText(",\"priority\":", record.priority);
        m_out.append(",\"projectIDs\":");
        texts(record.projectIDs);
        if (record.properties) {
            m_out.append(",\"properties\":");
            list(*record.properties, &Writer::field);
        }
        optionalText(",\"status\":", record.status);
        optionalText(",\"summary\":", record.summary);
        m_out.append(",\"title\":");
        text(record.title);
        if (record.url)
            optionalText(",\"url\":", RecordJson::linkText(*record.url));
        optionalText(",\"workType\":", record.workType);
        m_out.append('}');
        // Checked only after a whole record, so a piece can exceed pieceSize: 262,000 bytes held
        // plus a record of 1,000 go out as one piece of 263,000. The view handed on points into
        // `m_out` and holds good only during the call.
        if (m_out.size() >= SnapshotFile::pieceSize) {
            m_put(m_out);
            // Keeps the buffer's memory for the next piece.
            m_out.resize(0);
        }
    }

    // A reference, so the function given must outlive the writer.
    const std::function<void(QByteArrayView)> &m_put;
    QByteArray m_out;
};

// What the last occurrence of a key held (a repeated key replaces the earlier member, as in the
// value tree): the stored form's rules are judged on it once the object has closed.
enum class Slot : quint8 { missing, null, invalid, present };

// One member while its object is being read. `value` counts only while `slot` is present: after
// "A" and then null for the same key it still holds "A", yet optional() gives nothing.
template <typename Value>
struct Member {
    Slot slot = Slot::missing;
    Value value{};

    bool present() const { return slot == Slot::present; }
    // A missing or null optional member is absent; one of another type breaks the form.
    bool usable() const { return slot != Slot::invalid; }
    std::optional<Value> optional() const { return present() ? std::optional<Value>(value) : std::nullopt; }
};

// Texts this short are mostly names, types, states and ids that repeat across thousands of
// records; they are read once and shared.
constexpr qsizetype sharedTextLimit = 64;

// Knows two kinds of failure. A syntax error ends the reading at once; a well-formed value that
// breaks the stored form only marks its slot invalid, and the walk goes on. The methods that fill
// a Member answer false for syntax alone, whereas field(), record() and snapshot() answer false
// for either, and records() asks the cursor which it was.
class Reader final {
public:
    explicit Reader(QByteArrayView text)
        : m_cursor(text)
    {}

    std::optional<CollectionSnapshot> document()
    {
        if (m_cursor.peek() != JsonCursor::Kind::object)
            return std::nullopt;
        CollectionSnapshot snapshot;
        const bool good = this->snapshot(snapshot);
        if (!good || !m_cursor.atEnd())
            return std::nullopt;
        return snapshot;
    }

private:
    // Compares with the key last read. Nested objects overwrite `m_key`, so this has to be asked
    // before the member's value is read.
    bool is(const char *name) const { return m_key == QByteArrayView(name); }

    // Reads one member's value into `member` when it has the `kind` that `read` takes. False only on
    // a syntax error, which makes the whole text unreadable.
    template <typename Value, typename Read>
    bool value(Member<Value> &member, JsonCursor::Kind kind, Read read)
    {
        const JsonCursor::Kind next = m_cursor.peek();
        if (next == JsonCursor::Kind::null) {
            member.slot = Slot::null;
            return m_cursor.readNull();
        }
        if (next != kind) {
            // The value is still passed over, so that the cursor stands at the next member. A
            // later repeat of the key can replace the verdict: 5 and then "A" for `title` ends as
            // present with "A".
            member.slot = Slot::invalid;
            return m_cursor.skipValue();
        }
        // `read` answers false for both kinds of failure, so the result is taken from the cursor
        // instead.
        member.slot = read(member.value) ? Slot::present : Slot::invalid;
        return !m_cursor.failed();
    }

    bool readText(QString &out, bool shared)
    {
        QByteArrayView utf8;
        if (!m_cursor.readUtf8(utf8, m_bytes))
            return false;
        // A text with escapes was resolved into m_bytes, which the next text reuses: only texts
        // that stand in the file as they are can be keys.
        if (!shared || utf8.size() > sharedTextLimit || utf8.constData() == m_bytes.constData()) {
            out = QString::fromUtf8(utf8);
            return true;
        }
        // QString shares its data between copies, so a repeated text costs a lookup and not a new
        // allocation. The limit counts UTF-8 bytes: a text of 64 is looked up, one of 65 is
        // converted on its own.
        auto known = m_shared.constFind(utf8);
        if (known == m_shared.constEnd())
            known = m_shared.insert(utf8, QString::fromUtf8(utf8));
        out = *known;
        return true;
    }

    bool text(Member<QString> &member, bool shared = true)
    {
        return value(member, JsonCursor::Kind::string,
                     [this, shared](QString &out) { return readText(out, shared); });
    }

    bool boolean(Member<bool> &member)
    {
        return value(member, JsonCursor::Kind::boolean,
                     [this](bool &out) { return m_cursor.readBoolean(out); });
    }

    bool texts(Member<QStringList> &member)
    {
        return value(member, JsonCursor::Kind::array, [this](QStringList &out) {
            // A repeated key comes here again with the earlier list still in place; without
            // clearing, ["a"] and then ["b"] would give both texts.
            out.clear();
            bool allTexts = true;
            if (!m_cursor.enterArray())
                return false;
            while (m_cursor.nextElement()) {
                if (m_cursor.peek() != JsonCursor::Kind::string) {
                    // Reading goes on after a wrong element so that the cursor leaves the array at
                    // its end: ["a",5,"b"] is walked whole and then reported as broken.
                    allTexts = false;
                    if (!m_cursor.skipValue())
                        return false;
                    continue;
                }
                QString text;
                if (!readText(text, true))
                    return false;
                out.append(std::move(text));
            }
            return allTexts && !m_cursor.failed();
        });
    }

    // A link is stored as its absolute text; a relative or malformed text breaks the form.
    bool link(Member<QUrl> &member)
    {
        return value(member, JsonCursor::Kind::string, [this](QUrl &out) {
            QString text;
            if (!m_cursor.readString(text))
                return false;
            // Strict mode makes a malformed address invalid where QUrl's default mode would try to
            // mend it.
            out = QUrl(text, QUrl::StrictMode);
            return out.isValid() && !out.isRelative();
        });
    }

    bool date(Member<QDateTime> &member)
    {
        return value(member, JsonCursor::Kind::number, [this](QDateTime &out) {
            double seconds = 0;
            if (!m_cursor.readNumber(seconds))
                return false;
            // Undoes the writer's StoredDate::toSeconds(); a number that gives no valid date
            // breaks the form.
            out = StoredDate::fromSeconds(seconds);
            return out.isValid();
        });
    }

    // An array whose elements are all objects that read as `Record`; one that does not breaks it.
    // `sizeHint`, when given, holds the length of the last such array read: the properties of
    // one collection's records mostly come in the same number, so each list is allocated once.
    template <typename Record>
    bool records(Member<QList<Record>> &member, bool (Reader::*read)(Record &), qsizetype *sizeHint = nullptr)
    {
        return value(member, JsonCursor::Kind::array, [this, read, sizeHint](QList<Record> &out) {
            out.clear();
            // The hint starts at 0. After a record with 12 properties the next list has room for
            // 12; a wrong hint costs only memory or a reallocation, not a wrong result.
            if (sizeHint)
                out.reserve(*sizeHint);
            bool allRead = true;
            if (!m_cursor.enterArray())
                return false;
            while (m_cursor.nextElement()) {
                // After the first unreadable element the rest is only checked as JSON.
                if (!allRead || m_cursor.peek() != JsonCursor::Kind::object) {
                    allRead = false;
                    if (!m_cursor.skipValue())
                        return false;
                    continue;
                }
                // A new Record for each element, so that no optional member of the one before
                // carries over.
                Record record;
                allRead = (this->*read)(record);
                if (m_cursor.failed())
                    return false;
                if (allRead)
                    out.append(std::move(record));
            }
            if (sizeHint)
                *sizeHint = out.size();
            return allRead && !m_cursor.failed();
        });
    }

    // Walks an object's members, handing each key to `member`, which reads its value (or answers
    // false on a syntax error); keys it does not know are skipped.
    template <typename ReadMember>
    bool members(ReadMember member)
    {
        if (!m_cursor.enterObject())
            return false;
        while (m_cursor.nextKey(m_key)) {
            // No value means an unknown key, true a consumed value, false a syntax error. A
            // `member` that answers true must have consumed exactly one value, or the next key is
            // read from the wrong place.
            const std::optional<bool> read = member();
            if (!(read ? *read : m_cursor.skipValue()))
                return false;
        }
        return !m_cursor.failed();
    }

    bool field(NotionField &out)
    {
        Member<QString> name, value, type;
        Member<QStringList> relatedPageIDs;
        Member<QUrl> url;
        Member<bool> complete;
        const bool syntax = members([&]() -> std::optional<bool> {
            if (is("name"))
                return text(name);
            if (is("value"))
                return text(value);
            if (is("type"))
                return text(type);
            if (is("relatedPageIDs"))
                return texts(relatedPageIDs);
            if (is("url"))
                return link(url);
            if (is("complete"))
                return boolean(complete);
            return std::nullopt;
        });
        // Only `url` may be missing or null, as the writer leaves it out when there is none; the
        // others must be present, though a text may be empty.
        if (!syntax || !name.present() || !value.present() || !type.present() || !relatedPageIDs.present() ||
            !url.usable() || !complete.present())
            return false;
        out.name = std::move(name.value);
        out.value = std::move(value.value);
        out.type = std::move(type.value);
        out.relatedPageIDs = std::move(relatedPageIDs.value);
        out.url = url.optional();
        out.complete = complete.value;
        return true;
    }

    bool record(WorkRecord &out)
    {
        Member<QString> id, collection, title, status, priority, dueDate, summary, workType, lastEditedAt;
        Member<QStringList> owners, ownerIDs, projectIDs, clientIDs, meetingIDs;
        Member<QUrl> link;
        Member<QList<NotionField>> properties;
        const bool syntax = members([&]() -> std::optional<bool> {
            // The record's own id, title and summary bypass the shared table, so it does not grow
            // with texts that seldom repeat.
            if (is("id"))
                return text(id, false);
            if (is("collection"))
                return text(collection);
            if (is("title"))
                return text(title, false);
            if (is("status"))
                return text(status);
            if (is("priority"))
                return text(priority);
            if (is("owners"))
                return texts(owners);
            if (is("ownerIDs"))
                return texts(ownerIDs);
            if (is("dueDate"))
                return text(dueDate);
            if (is("summary"))
                return text(summary, false);
            if (is("projectIDs"))
                return texts(projectIDs);
            if (is("clientIDs"))
                return texts(clientIDs);
            if (is("workType"))
                return text(workType);
            if (is("lastEditedAt"))
                return text(lastEditedAt);
            // The local `link` hides the method of that name, hence `this->`.
            if (is("url"))
                return this->link(link);
            if (is("meetingIDs"))
                return texts(meetingIDs);
            if (is("properties"))
                return records(properties, &Reader::field, &m_propertyCount);
            return std::nullopt;
        });
        if (!syntax || !collection.present())
            return false;
        const std::optional<PelmCollection> kind = PelmCollection::fromRawValue(collection.value);
        // A broken member costs more than itself: a property without `type` makes `properties`
        // invalid, which fails the record, turns `records` invalid and so refuses the snapshot.
        if (!kind || !id.present() || !title.present() || !status.usable() || !priority.usable() ||
            !owners.present() || !ownerIDs.present() || !dueDate.usable() || !summary.usable() ||
            !projectIDs.present() || !clientIDs.present() || !workType.usable() || !lastEditedAt.usable() ||
            !link.usable() || !meetingIDs.usable() || !properties.usable())
            return false;
        out.id = std::move(id.value);
        out.collection = *kind;
        out.title = std::move(title.value);
        out.status = status.optional();
        out.priority = priority.optional();
        out.owners = std::move(owners.value);
        out.ownerIDs = std::move(ownerIDs.value);
        out.dueDate = dueDate.optional();
        out.summary = summary.optional();
        out.projectIDs = std::move(projectIDs.value);
        out.clientIDs = std::move(clientIDs.value);
        out.workType = workType.optional();
        out.lastEditedAt = lastEditedAt.optional();
        out.url = link.optional();
        out.meetingIDs = meetingIDs.optional();
        // Moves the list where optional() would copy it; a missing or null member leaves
        // `out.properties` untouched.
        if (properties.present())
            out.properties = std::move(properties.value);
        return true;
    }

    bool snapshot(CollectionSnapshot &out)
    {
        Member<QString> collection, error;
        Member<QList<WorkRecord>> records;
        Member<bool> complete, stale;
        Member<QDateTime> updatedAt;
        const bool syntax = members([&]() -> std::optional<bool> {
            if (is("collection"))
                return text(collection);
            if (is("records"))
                return this->records(records, &Reader::record);
            if (is("error"))
                return text(error, false);
            if (is("complete"))
                return boolean(complete);
            if (is("stale"))
                return boolean(stale);
            if (is("updatedAt"))
                return date(updatedAt);
            return std::nullopt;
        });
        if (!syntax || !collection.present())
            return false;
        const std::optional<PelmCollection> kind = PelmCollection::fromRawValue(collection.value);
        // A record of another collection than the snapshot's passes here; WorkspaceCache compares
        // the two after reading.
        if (!kind || !records.present() || !error.usable() || !complete.present() || !stale.present() ||
            !updatedAt.usable())
            return false;
        out.collection = *kind;
        out.records = std::move(records.value);
        out.error = error.optional();
        out.complete = complete.value;
        out.stale = stale.value;
        out.updatedAt = updatedAt.optional();
        return true;
    }

    JsonCursor m_cursor;
    QByteArrayView m_key;
    QByteArray m_bytes;
    // Lives as long as the reader, so that the hint carries from one record to the next.
    qsizetype m_propertyCount = 0;
    // Keyed by the texts as they stand in the file, which outlives the reader.
    QHash<QByteArrayView, QString> m_shared;
};

} // namespace

QByteArray SnapshotFile::write(const CollectionSnapshot &snapshot)
{
    QByteArray bytes;
    write(snapshot, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

// `put` runs inside this call, at least once and in file order, so it need not outlive the call.
void SnapshotFile::write(const CollectionSnapshot &snapshot, const std::function<void(QByteArrayView)> &put)
{
    Writer(put).snapshot(snapshot);
}

// The snapshot's texts are copies, so `text` has to stay alive only until this returns.
std::optional<CollectionSnapshot> SnapshotFile::read(QByteArrayView text)
{
    return Reader(text).document();
}

} // namespace PelmCore
