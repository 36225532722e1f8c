#pragma once
// "Define Offset": the data image position of every IN and OUT byte of each
// DeviceNet slave. The slave list on top follows DNETM_Net.xml; the two byte
// tables below show the selected slave, whose record holds the edits. OK
// checks the records and rewrites DNETM_DefOff.xml.

#include "access/DefOffset.h"
#include "platform/ui/LazyDialog.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace core {
struct AppContext;
}

namespace platform {
class ButtonPanel;
class TitlePanel;
}

namespace access {

class AccessGrid;

class TFDefOffset : public platform::LazyDialog
{
    Q_OBJECT
public:
    explicit TFDefOffset(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    // Builds the slaves from the two files and shows the first. False when
    // DNETM_Net.xml cannot serve: the window said why and closes.
    bool FormShow();
    // The user selects slave row (1..); the shown tables go back into their
    // record first.
    void ACG_DN_SlavesClick(int row);
    void Btn_OKClick();

    AccessGrid *ACG_DN_Slaves() const;
    AccessGrid *ACG_ByteIN() const;
    AccessGrid *ACG_ByteOUT() const;
    QTabWidget *PageControl1() const;
    const QVector<TSlave_DN> &List_Slaves_DN() const { return m_slaves; }
    int Slave_Before_Select() const { return m_shown; }

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;
    // The records, with the shown slave's tables, differ from what the opening read.
    bool hasUnsavedEdits() const override;
    QString discardQuestion() const override;

private:
    void ensureBuiltConst() const { const_cast<TFDefOffset *>(this)->ensureBuilt(); }
    void Load_Slave_DN(const QVector<QStringList> &networkRows);
    void Load_Offset_Slave_DN();
    void Select_First();
    void Update_Slave_DN();
    bool Save_Data_ByteIN_ByteOUT();
    bool Save_Offset_Slave_DN();
    void clearSlaves();

    core::AppContext &m_ctx;
    QVector<TSlave_DN> m_slaves; // List_Slaves_DN
    QVector<TSlave_DN> m_loaded; // the records as the opening read them
    int m_shown = -1;            // Slave_Before_Select
    bool m_selecting = false;    // the program moves the list's current row
    bool m_networkFailed = false;
    bool m_offsetsDamaged = false;
    DroppedEntries m_dropped;

    platform::TitlePanel *P_Title = nullptr;
    platform::ButtonPanel *P_Button = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *Panel3 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    AccessGrid *m_slaveList = nullptr;
    AccessGrid *m_byteIn = nullptr;
    AccessGrid *m_byteOut = nullptr;
    QTabWidget *m_pages = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace access
