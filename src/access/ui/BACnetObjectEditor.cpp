#include "access/ui/BACnetObjectEditor.h"

#include "access/BACnetObjects.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UBACnet_Eng_Unit.h"

#include <QHeaderView>

namespace access {

namespace {
constexpr int Swap_Width = 60;
}

BACnetObjectEditor::BACnetObjectEditor(core::AppContext &ctx, const EditorDesc &desc,
                                       bool characterString, QWidget *parent)
    : TableEditor(ctx, desc, parent), m_characterString(characterString)
{
}

void BACnetObjectEditor::afterBuild()
{
    // The row number and the shown Swap column are narrow, so that every
    // column, the type column with whole type names included, fits the
    // window's width.
    for (int g = 0; g < gridCount(); ++g) {
        AccessGrid *view = grid(g);
        const GridDesc &gridDesc = desc().grids.at(g);
        view->setColumnWidth(0, view->horizontalHeader()->sectionSizeHint(0));
        view->fitColumnToTexts(0, {QString::number(gridDesc.rows)});
        const QVector<ColumnDesc> &cols = gridDesc.columns;
        if (cols.size() > BACnetObj::Col_Swap && cols.at(BACnetObj::Col_Swap).attribute == QLatin1String("Swap")
            && !cols.at(BACnetObj::Col_Swap).hidden)
            view->setColumnWidth(BACnetObj::Col_Swap, Swap_Width);
    }
}

TFBACnet_Eng_Unit *BACnetObjectEditor::unitPicker()
{
    if (!m_picker)
        m_picker = new TFBACnet_Eng_Unit(m_ctx, this);
    return m_picker;
}

void BACnetObjectEditor::cellDoubleClicked(int gridIndex, int row, int col)
{
    if (col != BACnetObj::Col_Eng_Unit)
        return;
    TableModel *model = grid(gridIndex)->tableModel();
    const QString current = model->cell(row, col);
    const QString chosen = TFBACnet_Eng_Unit::pick(*unitPicker(), current);
    if (chosen != current)
        model->setCell(row, col, chosen);
}

void BACnetObjectEditor::comboChanged(int gridIndex, int row, int col, const QString &text)
{
    if (gridIndex != BACnetObj::Write || col != BACnetObj::Col_Data_Type)
        return;
    if (const std::optional<QString> length = Auto_Length(text, m_characterString))
        grid(gridIndex)->tableModel()->setCell(row, BACnetObj::Col_Length, *length);
}

} // namespace access
