#pragma once
// The byte-mapping window of the CAN frames of one direction ("Receive CAN
// Frames Info", "Send CAN Frames Info"): the frames' Cob-IDs in a list and,
// for the selected frame, the exchange-memory position of each data byte in
// eight panels. It reads the direction's frame file (never written) and
// rewrites its info file on OK; the receive window first refuses a position
// used twice. A position is taken when its edit is left, and by OK from an
// edit still holding typed text. Mappings stored beyond the frames are named
// at opening, and OK asks before dropping them. The rules are in access/CANInfo.

#include "access/CANInfo.h"
#include "platform/ui/LazyDialog.h"

#include <QVector>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
struct AppContext;
}
namespace platform {
class TitlePanel;
}

namespace access {

class CanInfoWindow : public platform::LazyDialog
{
    Q_OBJECT
public:
    CanInfoWindow(core::AppContext &ctx, CanDirection direction, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow();
    // Shows the selected frame in the panels.
    void ListBox1Click();
    // Takes the position typed in edit k (1 .. 8); false after an error box.
    bool EditExit(int byte);
    void Btn_OKClick();

    const QVector<CanFrameInfo> &frames() const { return m_frames; }
    QListWidget *ListBox1() const;
    QLineEdit *edit(int byte) const;

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;
    // Leaving an edit (not for a box or another window) takes its position.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A position typed or taken since the opening.
    bool hasUnsavedEdits() const override;
    QString discardQuestion() const override;

private:
    void ensureBuiltConst() const { const_cast<CanInfoWindow *>(this)->ensureBuilt(); }
    int entry(int offset) const; // language entries from the window's first
    QString infoPath() const;
    // Takes the position typed in edit k when it holds typed text.
    void leaveEdit(int byte);

    core::AppContext &m_ctx;
    const CanDirection m_direction;
    QVector<CanFrameInfo> m_frames; // Data_arr
    QVector<std::array<quint16, CANInfo::Bytes>> m_loaded; // the positions as the opening read them
    QString m_framesDamaged;        // the frame file could not be read: its message
    QString m_infoDamaged;          // the info file could not be read: its message
    int m_rowsDropped = 0;          // info rows holding a mapping beyond the frames
    int m_typedIn = 0;              // the edit whose typed text is not yet taken

    platform::TitlePanel *P_Title = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QListWidget *m_list = nullptr;
    std::array<QWidget *, CANInfo::Bytes> m_panels{};
    std::array<QLabel *, CANInfo::Bytes> m_byteCaptions{};
    std::array<QLineEdit *, CANInfo::Bytes> m_edits{};
    std::array<QLabel *, CANInfo::Bytes> m_ofBACnet{};
    std::array<QLabel *, CANInfo::Bytes> m_notInUse{};
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace access
