#pragma once

#include <QSet>
#include <QString>

namespace PelmCore {

// One copy of each short text that many records repeat (property names, states, people, related
// ids), so thousands of records share it instead of each holding its own.
class SharedTexts final {
public:
    // Texts longer than this are mostly unique (titles, notes) and are kept as they are.
    static constexpr qsizetype limit = 64;

    QString shared(const QString &text)
    {
        if (text.size() > limit)
            return text;
        const auto known = m_texts.constFind(text);
        if (known != m_texts.constEnd())
            return *known;
        m_texts.insert(text);
        return text;
    }

    void share(QString &text) { text = shared(text); }
    void share(QStringList &texts)
    {
        for (QString &text : texts)
            share(text);
    }

private:
    QSet<QString> m_texts;
};

} // namespace PelmCore
