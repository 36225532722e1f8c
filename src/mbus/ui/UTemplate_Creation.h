#pragma once
// "Template Creation": the editor of new device templates of the M-Bus
// gateway edition. Two tables (data points and M-Bus requests), typed or
// imported from CSV files, checked and written as a new file in the
// template directory under a name asked for by the name dialog.

#include "access/TableData.h"
#include "platform/ui/LazyDialog.h"

#include <QVector>
#include <functional>
#include <optional>

class QPushButton;
class QTabWidget;

namespace core { struct AppContext; }
namespace platform { class ButtonPanel; class TitlePanel; }
namespace access { class AccessGrid; }

namespace mbus {

class TFTemplate_Creation : public platform::LazyDialog
{
    Q_OBJECT
public:
    explicit TFTemplate_Creation(core::AppContext &ctx, QWidget *parent = nullptr);

    // Asks the name of a new template (the new-configuration dialog in
    // template mode): the full path of a file that does not exist yet, or
    // nothing when the user cancels. Set by the program at start.
    using TemplateNameDialog = std::function<std::optional<QString>()>;
    void setTemplateNameDialog(TemplateNameDialog ask) { m_askName = std::move(ask); }

    void Set_Lang();
    void FormShow();

    void Btn_CreateClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Btn_ImportClick();
    void Btn_EraseClick();

    // Column 0 the row number, every other cell empty.
    static void Erase_Table(access::AccessGrid &grid);
    // Fills a table from a CSV file after asking; refuses a bad file whole.
    void Import_CSV(access::AccessGrid &grid, const QString &fileName, int firstColumn);

    // The controls, built first where the window has not been shown yet.
    access::AccessGrid *ACG_BACnet() { return built().m_grids.at(0); }
    access::AccessGrid *ACG_MBus() { return built().m_grids.at(1); }
    access::AccessGrid *activeGrid();
    QTabWidget *pageControl() { return built().PageControl1; }

    // The tables differ from what the showing or the last template created left.
    // Cancel, Escape and the close box ask before such rows are dropped.
    bool hasUnsavedEdits() const override;

protected:
    void buildControls() override;
    QString discardQuestion() const override;
    void showEvent(QShowEvent *event) override;

private:
    void takeSaved();
    TFTemplate_Creation &built()
    {
        ensureBuilt();
        return *this;
    }

    core::AppContext &m_ctx;
    TemplateNameDialog m_askName;
    platform::TitlePanel *P_Title = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QVector<access::AccessGrid *> m_grids;
    platform::ButtonPanel *P_Button = nullptr;
    QVector<QPushButton *> m_buttons;
    QVector<access::TableData> m_saved; // the tables as shown or last written
};

} // namespace mbus
