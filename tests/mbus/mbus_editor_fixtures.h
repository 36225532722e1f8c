#pragma once
// Helpers for the network editor's window tests: a project in a temporary
// folder, a small network and access to the window's named controls.

#include "core/AppContext.h"
#include "mbus/MBusNetwork.h"

#include <QFile>
#include <QString>
#include <memory>

namespace mbus_test {

// A context whose language entry n reads "#n", with its project in dir.
inline std::unique_ptr<core::AppContext> context(int model, const QString &dir)
{
    auto ctx = std::make_unique<core::AppContext>(model);
    for (int n = 0; n < core::LanguageTable::Size; ++n)
        ctx->Language_Table.setText(n, QStringLiteral("#") + QString::number(n));
    ctx->paths.Project_Dir = dir;
    ctx->paths.Set_Files(model);
    return ctx;
}

// An enabled wired node with one variable.
inline mbus::TNodo wiredNode(int primary, int secondary, int idType)
{
    mbus::TNodo n;
    n.Enable = true;
    n.Node_ID_Primary = primary;
    n.Node_ID_Secondary = secondary;
    n.Node_ID_Type = quint8(idType);
    n.MBus_Type = 1;
    n.Var_List.resize(1);
    return n;
}

inline mbus::TVariabile variable(const QString &description, int typeOfData, int engUnit)
{
    mbus::TVariabile v;
    v.Enable = true;
    v.Description = description;
    v.Type_Of_Data = typeOfData;
    v.Dimension = 2;
    v.Storage_Number = 4294967295u;
    v.Position = 1;
    v.BACnet_EngUnit = quint16(engUnit);
    return v;
}

// Node 0: primary 5, two variables, the second with unit 7. Node 1:
// secondary 12345678, "By Position", one variable.
inline mbus::MBusNetwork sampleNetwork()
{
    mbus::TNodo a;
    a.Enable = true;
    a.Description = QStringLiteral("Heat");
    a.Node_ID_Primary = 5;
    a.Node_ID_Secondary = 1;
    a.Send_SNK = 1;
    a.Cut_After = 3;
    a.MBus_Type = 1;
    a.Var_List = {variable(QStringLiteral("Energy"), 0, 18), variable(QStringLiteral("Flow"), 8, 7)};
    mbus::TNodo b;
    b.Enable = true;
    b.Description = QStringLiteral("Water");
    b.Node_ID_Primary = 1;
    b.Node_ID_Secondary = 12345678;
    b.Node_ID_Type = 1;
    b.Var_List_Type = 1;
    b.MBus_Type = 1;
    b.Var_List = {variable(QStringLiteral("Volume"), 2, 80)};
    return {a, b};
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray networkBytes(const mbus::MBusNetwork &nodes, int model)
{
    return mbus::mbusNetworkDocument(nodes, model).toBytes();
}

} // namespace mbus_test
