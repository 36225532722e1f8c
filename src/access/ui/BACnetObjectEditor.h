#pragma once
// What the two BACnet object table editors add to the frame: the unit picker
// on a double click of the "Eng. Unit" column and the automatic length when
// an object type is picked in the write table.

#include "access/ui/TableEditor.h"

namespace access {

class TFBACnet_Eng_Unit;

class BACnetObjectEditor : public TableEditor
{
    Q_OBJECT
public:
    BACnetObjectEditor(core::AppContext &ctx, const EditorDesc &desc, bool characterString,
                       QWidget *parent = nullptr);

    AccessGrid *ACG_BACnet_in_Read() const { return grid(0); }
    AccessGrid *ACG_BACnet_in_Write() const { return grid(1); }

    // The program's one picker; without it the editor makes its own on first use.
    void setUnitPicker(TFBACnet_Eng_Unit *picker) { m_picker = picker; }
    TFBACnet_Eng_Unit *unitPicker();

protected:
    void afterBuild() override;
    void cellDoubleClicked(int gridIndex, int row, int col) override;
    void comboChanged(int gridIndex, int row, int col, const QString &text) override;

private:
    bool m_characterString;
    TFBACnet_Eng_Unit *m_picker = nullptr;
};

} // namespace access
