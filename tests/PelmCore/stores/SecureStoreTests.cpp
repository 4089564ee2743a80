/*
 * Drives SecureStore through backends held in memory, and checks what reaches the backend as well
 * as what comes back from the store. init() gives each run a new MemorySecretBackend, which the
 * test and the store share: the test can look at the raw bytes, read the log of operations and
 * plant a failure for a coming call. The awaited write uses HeldSecretBackend instead, whose
 * answer comes when the test says so. Slots ending in `_data` supply the rows for the slot named
 * without that ending.
 */
#include "PelmCore/stores/SecureStore.h"
#include "support/HeldSecretBackend.h"
#include "support/MemorySecretBackend.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using PelmTest::MemorySecretBackend;

namespace {

const QString service = u"com.example.pelm.ai"_s;
const QString account = u"openai"_s;
// Stands for "no secret" in comparisons, so the tests must not store this very text as a secret.
const QString absent = u"<absent>"_s;

// A read as text that QCOMPARE can show, absence included.
QString shown(const std::optional<QString> &secret)
{
    return secret.value_or(absent);
}

} // namespace

class SecureStoreTests final : public QObject {
    Q_OBJECT

private:
    // Kept under its concrete type, since the tests reach past the store to its items, its log and
    // its planted failures.
    std::shared_ptr<MemorySecretBackend> m_backend;
    std::optional<SecureStore> m_store;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // items, log entries or failures left by another.
    void init()
    {
        m_backend = std::make_shared<MemorySecretBackend>();
        m_store.emplace(m_backend);
    }

    void storedTextReadsBackExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("single blank, not trimmed") << u" "_s;
        QTest::newRow("blanks and a line break kept") << u"  sk-123 \n"_s;
        // These three characters take two, three and four bytes in UTF-8, and the last is a
        // surrogate pair in a QString.
        QTest::newRow("non-ASCII") << u"cl\u00e9 \u2713 \U0001F511"_s;
        // Decoders often take a leading U+FEFF for an encoding mark and drop it. Here it belongs
        // to the secret and has to come back.
        QTest::newRow("leading byte-order mark") << u"\uFEFFtoken"_s;
    }

    void storedTextReadsBackExactly()
    {
        QFETCH(QString, value);
        QVERIFY(m_store->set(value, service, account));
        // The raw bytes are compared too, because a wrong encoding that get() happens to undo
        // would pass the round trip alone.
        QCOMPARE(m_backend->items.value({service, account}), value.toUtf8());
        QCOMPARE(shown(m_store->get(service, account)), value);
    }

    void refusedValuesChangeNothing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        // Half of a surrogate pair has no UTF-8 form, so encoding it could only store something
        // other than what was given.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D));
        QTest::newRow("lone low surrogate inside text") << (u"ab"_s + QChar(0xDC00) + u"cd"_s);
        // A keyring keeps text, which ends at a NUL character.
        QTest::newRow("NUL character") << QString::fromUtf16(u"a\u0000b", 3);
    }

    void refusedValuesChangeNothing()
    {
        QFETCH(QString, value);
        QVERIFY(m_store->set(u"earlier"_s, service, account));
        // Drops the "write" of the setup, so that an entry found below can only come from the
        // refused calls.
        m_backend->operations.clear();

        const auto stored = m_store->set(value, service, account);
        QVERIFY(!stored);
        QCOMPARE(stored.error(), SecureStoreError::invalidValue());
        QCOMPARE(stored.error().message(), u"The secret is empty or could not be encoded."_s);
        const auto storedLater = PelmTest::awaitTask(m_store->setAsync(value, service, account));
        // The first half asks whether the task came to a result at all, the second whether that
        // result is a refusal.
        QVERIFY(storedLater && !*storedLater);
        QCOMPARE(storedLater->error(), SecureStoreError::invalidValue());
        // Has to come before the get() below, which would add a "read" to the log.
        QVERIFY(m_backend->operations.isEmpty());
        QCOMPARE(shown(m_store->get(service, account)), u"earlier"_s);
    }

    // The awaited write leaves its caller's thread free while the keychain takes its time, and
    // brings back the keychain's own answer.
    void anAwaitedWriteWaitsForTheKeychain_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("stored") << true;
        QTest::newRow("no answer") << false;
    }

    void anAwaitedWriteWaitsForTheKeychain()
    {
        QFETCH(bool, answered);
        const auto keychain = std::make_shared<PelmTest::HeldSecretBackend>(std::chrono::seconds(30));
        const SecureStore store(keychain);
        std::optional<Result<void, SecureStoreError>> outcome;
        // Takes both objects as parameters because a coroutine keeps those in its frame, while
        // captures stay in the lambda object. They are still references, so `store` and `outcome`
        // have to outlive the task, and are declared before it.
        auto awaited = [](const SecureStore &store,
                          std::optional<Result<void, SecureStoreError>> &outcome) -> QCoro::Task<> {
            outcome.emplace(co_await store.setAsync(u"sk-later"_s, service, account));
        };
        // A QCoro task starts at once and runs to its first suspension. The event loop inside
        // qWaitFor() then lets it go on.
        const QCoro::Task<> running = awaited(store, outcome);
        QVERIFY(QTest::qWaitFor([&keychain] { return keychain->waiting(); }, 10000));
        // The backend has been asked but has not answered, so an outcome here would mean that the
        // write did not wait for it.
        QVERIFY(!outcome);

        if (answered)
            keychain->answer();
        else
            keychain->timeOut();
        QVERIFY(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 10000));
        QCOMPARE(outcome->hasValue(), answered);
        if (answered) {
            QCOMPARE(keychain->item(service, account), std::optional(QByteArray("sk-later")));
        } else {
            QCOMPARE(outcome->error(), PelmTest::HeldSecretBackend::timedOut());
            QCOMPARE(keychain->item(service, account), std::nullopt);
        }
    }

    void storingReplacesWithOneWrite()
    {
        QVERIFY(m_store->set(u"first"_s, service, account));
        QVERIFY(m_store->set(u"second"_s, service, account));
        // This get() is the "read" that ends the log compared below.
        QCOMPARE(shown(m_store->get(service, account)), u"second"_s);
        QCOMPARE(m_backend->items.size(), 1);
        // Never a delete before the add: that is what would lose the secret on a failed write.
        QCOMPARE(m_backend->operations, QStringList({u"write"_s, u"write"_s, u"read"_s}));
    }

    void failedWriteKeepsTheEarlierSecret()
    {
        QVERIFY(m_store->set(u"earlier"_s, service, account));
        // Planted after the first write, so that it strikes the second one.
        m_backend->nextWriteFailure = SecureStoreError::keychain(4, u"Access to keychain denied"_s);

        const auto stored = m_store->set(u"later-secret"_s, service, account);
        QVERIFY(!stored);
        QCOMPARE(stored.error().kind(), SecureStoreError::Kind::keychain);
        QCOMPARE(stored.error().status(), 4);
        QCOMPARE(stored.error().message(), u"Could not use the system keyring: Access to keychain denied"_s);
        QCOMPARE(shown(m_store->get(service, account)), u"earlier"_s);
    }

    void itemsAreAddressedByServiceAndAccount()
    {
        QVERIFY(m_store->set(u"a"_s, service, account));
        QVERIFY(m_store->set(u"b"_s, service, u"anthropic"_s));
        QVERIFY(m_store->set(u"c"_s, u"com.example.pelm.notion"_s, account));
        QCOMPARE(shown(m_store->get(service, account)), u"a"_s);
        QCOMPARE(shown(m_store->get(service, u"anthropic"_s)), u"b"_s);
        QCOMPARE(shown(m_store->get(u"com.example.pelm.notion"_s, account)), u"c"_s);
        // Both names are in use, but not together. A lookup by service alone would find "c" here,
        // and one by account alone "b".
        QCOMPARE(shown(m_store->get(u"com.example.pelm.notion"_s, u"anthropic"_s)), absent);
    }

    void removingLeavesNothingAndNeverFails()
    {
        QCOMPARE(shown(m_store->get(service, account)), absent);
        m_store->remove(service, account);

        QVERIFY(m_store->set(u"secret"_s, service, account));
        m_store->remove(service, account);
        QCOMPARE(shown(m_store->get(service, account)), absent);
        // Asks the backend itself, since a store that merely hid the item would also read as
        // absent.
        QVERIFY(m_backend->items.isEmpty());

        // A refused removal is asked for and swallowed, not reported.
        m_backend->nextRemoveFailure = SecureStoreError::keychain(7, u"Unknown error"_s);
        m_store->remove(service, account);
        // The backend clears a planted failure once it has used it, so an empty one proves that
        // the removal was asked for.
        QVERIFY(!m_backend->nextRemoveFailure);
    }

    void unreadableItemsReadAsNoSecret()
    {
        QVERIFY(m_store->set(u"secret"_s, service, account));
        m_backend->nextReadFailure = SecureStoreError::keychain(7, u"Cannot autolaunch D-Bus"_s);
        QCOMPARE(shown(m_store->get(service, account)), absent);
        // The same item reads well on the next try: the failure was spent on the first read, and
        // the store neither remembers it nor drops the item.
        QCOMPARE(shown(m_store->get(service, account)), u"secret"_s);

        // Put in behind the store, as set() writes only valid UTF-8. 0xC3 opens a two-byte
        // character, but 0x28 cannot continue one.
        m_backend->items.insert({service, account}, QByteArray("\xC3\x28 not UTF-8"));
        QCOMPARE(shown(m_store->get(service, account)), absent);
    }

    void keychainErrorDescriptions_data()
    {
        QTest::addColumn<qint32>("status");
        QTest::addColumn<QString>("systemMessage");
        QTest::addColumn<QString>("message");
        QTest::newRow("the system's message")
            << 5 << u"No keychain service available"_s
            << u"Could not use the system keyring: No keychain service available"_s;
        QTest::newRow("no message: the status in decimal")
            << -25308 << QString() << u"Could not use the system keyring: Keyring error -25308"_s;
    }

    void keychainErrorDescriptions()
    {
        QFETCH(qint32, status);
        QFETCH(QString, systemMessage);
        QFETCH(QString, message);
        // The status shows in the text only when the system gives no message: 5 with a message
        // leaves no 5 in it, while -25308 without one ends in "Keyring error -25308".
        QCOMPARE(SecureStoreError::keychain(status, systemMessage).message(), message);
    }
};

PELM_TEST_CLASS(SecureStoreTests)

#include "SecureStoreTests.moc"
