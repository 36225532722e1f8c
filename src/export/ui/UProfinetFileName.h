#pragma once
// "PROFINET XML File Name": the GSDML file's name as a fixed start by model,
// a part the user types and a fixed end holding the date at which the
// window was created (it is not renewed while the program runs). OK sets
// Name_File_XML; the typed part stays for the next use.

#include "core/AppContext.h"
#include "export/ExportRegistry.h"
#include "platform/ui/LazyDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class TitlePanel;
}

namespace exports {

class TFProfinetFileName : public platform::LazyDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Name_File_XML MEMBER Name_File_XML)

public:
    // The clock gives the date of the fixed end, read once here.
    explicit TFProfinetFileName(core::AppContext &ctx, QWidget *parent = nullptr, const Clock &clock = localTime);

    void Set_Lang();
    // Composes the name; a name that cannot be a plain file name is refused
    // and the window stays open.
    void Btn_OKClick();

    // The bare file name set by OK.
    QString Name_File_XML;

protected:
    void buildControls() override;

private:
    core::AppContext &m_ctx;
    const QString m_fixedStart;
    const QString m_fixedEnd;
    platform::TitlePanel *P_Title = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *L_XML_Fix1 = nullptr;
    QLineEdit *E_XML_User = nullptr;
    QLabel *L_XML_Fix2 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace exports
