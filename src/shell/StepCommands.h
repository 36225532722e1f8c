#pragma once
// What each step button of the main window does, and the choices of
// "Update Device", as pure functions of the model and the project.

#include <QString>

#include <functional>
#include <optional>

namespace core { class XmlDocument; }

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

// What "Update Device" sends for a configuration without ParGen.xml, which
// reads as the communication editor's defaults: the BACnet/IP address and
// the device instance, as "192.168.0.5, 1".
QString defaultSettingsSent(int productType);

} // namespace shell
