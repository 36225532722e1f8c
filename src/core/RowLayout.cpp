/*
 * Checks each element of an XML file against a layout tree while the file is being read. The guard
 * is called once per element in document order with its depth, and keeps a stack of the elements
 * around it, with a count per kind of child. An element that fits is counted and pushed as a
 * possible parent; otherwise the returned text is the refusal.
 */
#include "core/RowLayout.h"

#include "core/LanguageTable.h"
#include "core/TextRules.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace core {

namespace {

QString tag(QStringView name)
{
    return QLatin1Char('<') + shortValue(name.toString()) + QLatin1Char('>');
}

} // namespace

LayoutGuard::LayoutGuard(ElementLayout root) : m_root(std::move(root)) {}

std::optional<QString> LayoutGuard::operator()(int depth, const QXmlStreamReader &reader)
{
    const QStringView name = reader.qualifiedName();
    if (depth <= 1) {
        // The stack restarts at the root, so one guard can serve several readings. Setting the
        // pointer here and not in the constructor makes it point into this object's own m_root
        // even after the guard was copied.
        m_open.assign(1, Open{&m_root, name.toString(), std::vector<int>(m_root.children.size(), 0)});
        m_openDepth = 0;
        return std::nullopt;
    }
    // Inside an open element nothing is looked at.
    if (m_openDepth > 0 && depth > m_openDepth)
        return std::nullopt;
    m_openDepth = 0;
    // The elements read since, deeper than this one, have ended.
    m_open.resize(size_t(depth - 1));
    // Entry d - 1 of the stack is the element at depth d. For an element at depth 3 the stack was
    // cut to two entries, so the last is its parent at depth 2.
    Open &parent = m_open.back();
    const std::vector<ElementLayout> &places = parent.layout->children;
    size_t k = 0;
    // The first match wins, and a place without a name takes any element, so places listed after
    // it are never reached.
    while (k < places.size() && !places[k].name.isEmpty() && places[k].name != name)
        ++k;
    if (k == places.size()) {
        if (places.empty())
            return LanguageTable::builtInTextOr(
                           1761, QStringLiteral("the element %1 stands inside %2, which holds no element"))
                    .arg(tag(name), tag(parent.name));
        QStringList held;
        for (const ElementLayout &place : places)
            held << tag(place.name);
        return LanguageTable::builtInTextOr(1760,
                                            QStringLiteral("the element %1 does not belong in %2, which holds %3"))
                .arg(tag(name), tag(parent.name), held.join(QStringLiteral(", ")));
    }
    const ElementLayout &place = places[k];
    // Counted before the check: with most at 2, the third element gets number 3 and is refused.
    const int number = ++parent.count[k];
    if (place.most >= 0 && number > place.most && !place.tooMany.isEmpty())
        return place.tooMany;
    if (place.most >= 0 && number > place.most)
        return LanguageTable::builtInTextOr(1762,
                                            QStringLiteral("the element %1 is number %2 in %3, which holds at most %4"))
                .arg(tag(name))
                .arg(number)
                .arg(tag(parent.name))
                .arg(place.most);
    // An open element is not pushed, as its descendants are skipped above; the next element at its
    // depth or higher ends it.
    if (place.open)
        m_openDepth = depth;
    else
        m_open.push_back(Open{&place, place.name.isEmpty() ? name.toString() : place.name,
                              std::vector<int>(place.children.size(), 0)});
    return std::nullopt;
}

} // namespace core
