#pragma once
// Templates and project files of the gateway edition's tests.

#include "file_fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace mbus_test {

// A template of a device type with the two status rows and n variables of
// one object type, named "V" + MSB + SST + third field, then "'" and from
// the second variable on its number.
inline QByteArray templateXml(int type, int variables, int objectType = 2)
{
    QByteArray xml = "<Template><List_Variables>"
                     "<Var><FrameNumber>0</FrameNumber></Var><Var><FrameNumber>0</FrameNumber></Var>";
    for (int i = 1; i <= variables; ++i)
        xml += "<Var><FrameNumber>1</FrameNumber><PositionInFrame>" + QByteArray::number(i)
               + "</PositionInFrame><ObjectType>" + QByteArray::number(objectType)
               + "</ObjectType><ON_Split1>V</ON_Split1><ON_Split2>'</ON_Split2>"
                 "<ON_Split3>'</ON_Split3><ON_Split4>'" + (i > 1 ? QByteArray::number(i) : QByteArray())
               + "</ON_Split4><Description>d"
               + QByteArray::number(i) + "</Description></Var>";
    return xml + "</List_Variables><List_Requests/><Device_Type><Type>" + QByteArray::number(type)
           + "</Type></Device_Type></Template>";
}

// The template with its status rows named "NS" and "IN" + MSB + SST + third
// field, as the template editor has them.
inline QByteArray withStatusNames(QByteArray xml)
{
    const QByteArray plain = "<Var><FrameNumber>0</FrameNumber></Var><Var><FrameNumber>0</FrameNumber></Var>";
    const QByteArray named = "<Var><FrameNumber>0</FrameNumber><ON_Split1>NS</ON_Split1><ON_Split2>'</ON_Split2>"
                             "<ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4></Var>"
                             "<Var><FrameNumber>0</FrameNumber><ON_Split1>IN</ON_Split1><ON_Split2>'</ON_Split2>"
                             "<ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4></Var>";
    return xml.replace(plain, named);
}

// A temporary template directory.
struct TemplateDir
{
    TemplateDir() { QDir().mkpath(path()); }
    QString path() const { return dir.filePath("TEMPLATE"); }
    void add(const QString &name, const QByteArray &xml) const { writeFile(QDir(path()).filePath(name), xml); }

    QTemporaryDir dir;
};

} // namespace mbus_test
