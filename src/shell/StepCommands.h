#pragma once
// What each step button of the main window does, and the choices of
// "Update Device", as pure functions of the model and the project.

#include <QString>

#include <functional>
#include <optional>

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

// The BACnet type of the project: the decimal number in BACnet_Type under the
// root of ParGen.xml; 0 when the file, the element or a number is missing.
// Nothing (and a message) when the file is not well-formed.
std::optional<int> Get_Type_BACnet(const QString &fileParGen, QString *error = nullptr);

// What "Update Device" sends for a configuration without ParGen.xml, which
// reads as the communication editor's defaults: the BACnet/IP address and
// the device instance, as "192.168.0.5, 1".
QString defaultSettingsSent(int productType);

} // namespace shell
