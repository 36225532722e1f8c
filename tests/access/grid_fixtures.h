#pragma once
// A grid over one table description, shown in a window of its own, for the
// tests that work a grid through its window (typing, the wheel).

#include "access/EditorDesc.h"
#include "access/ui/AccessGrid.h"
#include "table_fixtures.h"

#include <QVBoxLayout>
#include <QWidget>

namespace tables_test {

// The first column of the description whose list holds the item; -1 when none does.
inline int columnWithItem(const access::GridDesc &desc, const QString &item)
{
    for (int c = 0; c < desc.columns.size(); ++c) {
        if (desc.columns.at(c).items.contains(item))
            return c;
    }
    return -1;
}

// The grid with that many rows, its cells empty, in a shown window (which
// the test waits for to be active before it types).
struct ShownGrid
{
    explicit ShownGrid(const access::GridDesc &desc, int rows = 3) : project(12)
    {
        access::GridDesc g = desc;
        g.rows = rows;
        grid = new access::AccessGrid(project.ctx, g, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(900, 300);
        window.show();
        window.activateWindow();
    }

    Project project;
    QWidget window;
    access::AccessGrid *grid = nullptr;
};

} // namespace tables_test
