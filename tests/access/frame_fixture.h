#pragma once
// A minimal table editor on the common frame for the frame's own tests and
// for editor tests that need a frame beside their own: one grid of ten rows,
// columns N, Key (the key), Value (a whole number 0..9, entry 902) and Note,
// stored as <Frame><row Key Value Note/></Frame> in "Frame.xml" of the project.

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/TableEditor.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QPushButton>

namespace tables_test {

namespace FrameCol {
enum { N = 0, Key = 1, Value = 2, Note = 3 };
}

inline std::optional<access::CheckError> checkFrameRows(const access::CheckInput &input)
{
    const access::TableData &t = *input.tables.first();
    const access::RowRules rules = {access::wholeIn(FrameCol::Value, 0, 9, 902)};
    for (int r = 1; r <= t.rowCount() && !t.keyEmpty(r, FrameCol::Key); ++r) {
        if (auto e = access::firstError(rules, t, r, 901))
            return e;
    }
    return std::nullopt;
}

inline access::EditorDesc frameDesc()
{
    using namespace access;
    EditorDesc d;
    d.captionEntry = 900;
    d.descEntry = 900;
    d.buttonEntries = {903, 904, 905, 906, 907, 908};
    d.copyPaste = true;
    d.deleteQuestionEntry = 909;
    GridDesc g;
    g.objectName = QStringLiteral("ACG");
    g.keyColumn = FrameCol::Key;
    ColumnDesc number;
    number.kind = CellKind::Number;
    g.columns = {number, columnOf(-1, CellKind::Text, "Key"), columnOf(-1, CellKind::Text, "Value"),
                 columnOf(-1, CellKind::Text, "Note")};
    d.grids = {g};
    d.root = QStringLiteral("Frame");
    d.versions = {{7, QStringLiteral("1.200")}};
    d.path = [](const core::ProjectPaths &p) { return p.Project_Dir + QStringLiteral("/Frame.xml"); };
    d.check = checkFrameRows;
    return d;
}

struct FrameFixture : Project
{
    explicit FrameFixture(const access::EditorDesc &desc = frameDesc())
        : Project(7, {{901, "Error row "}, {902, ": Value 0..9"}, {909, "Delete row "}, {1043, "E1043"},
                      {22, "E22"}, {23, "E23"}}),
          editor(ctx, desc)
    {
    }
    QString path() const { return editor.filePath(); }
    access::AccessGrid *grid() const { return editor.grid(0); }
    access::TableData &table() { return grid()->tableModel()->table(); }
    void click(const char *name) { editor.findChild<QPushButton *>(QLatin1String(name))->click(); }
    QByteArray rowsFile(const QByteArray &rows) const { return "<Frame>" + rows + "</Frame>\n"; }

    platform::ScriptedDialogs dialogs;
    access::TableEditor editor;
};

} // namespace tables_test
