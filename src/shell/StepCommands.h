#pragma once
// What each step button of the main window does, and the choices of
// "Update Device", as pure functions of the model and the project.

#include <QString>

#include <functional>
#include <optional>

namespace core { class LanguageTable; class XmlDocument; }
namespace compiler { struct CompileResult; }

namespace shell {

struct StepCommand
{
    enum Kind {
        None,           // not a step button
        ShowWindow,     // show the window of class `target` modally
        Export,         // run the export command `target`
        Scan,           // the scan command
        UpdateDevice,   // Update_Device
    };
    Kind kind = None;
    QString target;
};

// The command of a step button for the model (the buttons New, Open, Close,
// Info and Options are handled before the open-project gate and give None).
StepCommand stepCommand(const QString &button, int productType);

struct UpdateChoice
{
    bool serial = false;            // TFBootSer, else TFBootTCP
    std::optional<int> bacnetType;  // handed to TFBootTCP before it is shown
};

// The update dialog of the model; typeOfProject gives the project's BACnet
// type and is asked only by the models that need it.
UpdateChoice chooseUpdateDialog(int productType, const std::function<int()> &typeOfProject);

// The BACnet type of the project as "Update Device" compiled it: BACnet_Type
// of the compile's reading of ParGen.xml (compiler::CompileResult::parGen,
// read and checked as the communication editor reads and checks it: a
// missing file or key is the editor's default, a model's fixed type its
// fixed value), so that the update sends the banks by the path they were
// built for.
int Get_Type_BACnet(const core::XmlDocument &compiledParGen);

// What "Update Device" sends for the answering side of the model
// (compiler::sentIdentity over ParGen.xml at that path, as the compile reads
// it): a lead naming what follows, then the address and the identity, as
// "Address and BACnet device instance sent: 192.168.0.5, 1". Empty when the
// compile's reading refuses the file (the compile then says why).
QString defaultSettingsSent(int productType, const QString &parGenPath, const core::LanguageTable &lang);

// The question "Update Device" asks before sending banks that hold no
// object (compiler::CompileResult::holdsNoObjects): what the device will
// hold instead, its communication parameters and the rows of each table the
// banks carry beside them (CompileResult::tables, each named by the caption
// of the model's step button that edits it), with the address and identity the
// parameters give it as defaultSettingsSent names them.
QString noObjectsQuestion(int productType, const compiler::CompileResult &compiled, const core::LanguageTable &lang);

} // namespace shell
