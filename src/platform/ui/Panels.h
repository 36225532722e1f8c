#pragma once
// The title and button panels that frame the project's dialogs (table
// editors, offset and byte-mapping windows, update dialogs). A window creates
// them as children, places them (in its layout or with setGeometry) and sets
// their texts in its Set_Lang. Names are the windows' own: P_Title,
// L_SW_Code, L_SW_Desc, P_Button.

#include <QFrame>
#include <QSize>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace platform {

// P_Title: L_SW_Code (the product code, bold) above L_SW_Desc (the window's
// description), both plain text across the panel. Fixed height (69 unless
// told) and a styled frame; the labels sit in a vertical layout with margins
// 12/8/12/11 and spacing 6, which a window may change through layout().
class TitlePanel : public QFrame
{
public:
    TitlePanel(const QString &productCode, QWidget *parent, int height = 69);

    // Sets L_SW_Desc as plain text, "&&" shown as "&".
    void setDescription(const QString &text);

    QLabel *const L_SW_Code;
    QLabel *const L_SW_Desc;
};

// P_Button: a fixed-height (40 unless told) panel whose buttons run from the
// left in the order added, 6 pixels from the edges and apart (layout() may
// change both); after addStretch() (once) further buttons go to the right edge.
class ButtonPanel : public QFrame
{
public:
    explicit ButtonPanel(QWidget *parent, int height = 40);

    // A push button with that object name and fixed size that never acts as
    // the dialog's default button.
    QPushButton *addButton(const char *name, QSize size = QSize(110, 28));
    void addStretch();

private:
    QBoxLayout *m_row;
    bool m_rightAligned = false;
};

} // namespace platform
