#pragma once
// What a lookup answered for the texts of a column that repeats a few words
// (object types, priorities): a text met again is answered from the last
// texts kept, compared by content, so that a long table looks each distinct
// word up once instead of once a row. At most Kept texts are held, an older
// one giving way, so that a column of many words costs a bounded search a
// row. One walk's memory: made for a walk and dropped with it.

#include <QString>

#include <array>
#include <cstddef>

namespace core {

template <typename Value, std::size_t Kept = 16>
class SeenTexts
{
public:
    // The value of text: find(text) the first time, the kept answer after.
    template <typename Find>
    const Value &value(const QString &text, Find find)
    {
        for (std::size_t i = 0; i < m_count; ++i) {
            // A text read from the same source often shares its characters.
            const QString &kept = m_texts[i];
            if (kept.size() == text.size() && (kept.constData() == text.constData() || kept == text))
                return m_values[i];
        }
        const std::size_t slot = m_count < Kept ? m_count++ : m_next++ % Kept;
        m_texts[slot] = text;
        m_values[slot] = find(text);
        return m_values[slot];
    }

private:
    std::array<QString, Kept> m_texts;
    std::array<Value, Kept> m_values{};
    std::size_t m_count = 0;
    std::size_t m_next = 0;
};

} // namespace core
