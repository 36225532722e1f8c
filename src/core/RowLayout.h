#pragma once
// The elements a row file holds, and the guard that refuses any other where
// it stands (core::XmlDocument::ElementGuard): an element the layout does
// not name at its place, one more than its place holds, or any element
// inside one that holds none ends the reading there, naming it. So a reader
// reads no further than the first element that is not its file's, however
// many follow, and what it keeps is bounded by what its layout holds.

#include "core/XmlDocument.h"

#include <QString>
#include <optional>
#include <vector>

namespace core {

// An element of a file and what it holds; the root's name is not looked at.
struct ElementLayout
{
    QString name;  // empty: any name (a row known by its place)
    int most = -1; // how many may stand in one parent; negative: no bound
    std::vector<ElementLayout> children = {}; // none: the element holds no element
    bool open = false; // holds any elements, none looked at (the reader builds no tree of them)
    QString tooMany = {}; // the refusal of one more than most; empty: the guard's own words
};

class LayoutGuard
{
public:
    // root: the root and what it holds.
    explicit LayoutGuard(ElementLayout root);

    // An XmlDocument::ElementGuard: nothing when the element belongs where
    // it stands, else why it does not.
    std::optional<QString> operator()(int depth, const QXmlStreamReader &reader);

private:
    struct Open
    {
        const ElementLayout *layout;
        QString name;           // as the file names it
        std::vector<int> count; // per child of the layout: how many stood in it
    };

    ElementLayout m_root;
    std::vector<Open> m_open; // the elements the next one may stand in, the root first
    int m_openDepth = 0;      // the depth of the open element being read; 0: none
};

} // namespace core
