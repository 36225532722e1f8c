#pragma once
// The converter models: the texts that name each one.

#include <QString>
#include <QVector>

namespace core {

struct ModelInfo
{
    int productType;
    QString softwareCode;   // Product_Code, shown in headers and sent in web queries
    QString description;    // Product_Desc
    QString windowTitle;    // Window_Title of the main window (ends with a blank)
    QString version;        // firmware version: About box and "SW_VERSION = " comments
    QString comparedVersion;// version compared by the new-version check
    QString manualCode;     // document code
    QString hardwareCode;   // "QH" + digits; the code shown by the Ethernet update dialog
    QString anchor;         // anchor of the new-version link
};

// All models in table order.
const QVector<ModelInfo> &modelTable();

// The model's row, or null for a number that is not a model.
const ModelInfo *findModel(int productType);

// The model's row; the number must be a model.
const ModelInfo &model(int productType);

} // namespace core
