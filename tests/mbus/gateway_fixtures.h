#pragma once
// Templates and project files of the gateway edition's tests.

#include "file_fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace mbus_test {

// One Var row with every element the template editor writes: Dimension 4,
// no write frame, the name pattern split1 + "xx'yy'zzz'" + split4.
inline QByteArray varXml(int frame, int position, int objectType, const QByteArray &split1,
                         const QByteArray &split4, const QByteArray &description)
{
    const auto number = [](int n) { return QByteArray::number(n); };
    return "<Var><FrameNumber>" + number(frame) + "</FrameNumber><PositionInFrame>" + number(position)
           + "</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>"
           + number(objectType) + "</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame>"
             "<Frame/><Units>95</Units><Options>0</Options><ObjectName/><ON_Split1>" + split1
           + "</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'" + split4
           + "</ON_Split4><Description>" + description + "</Description></Var>";
}

// A template of a device type, as the template editor writes it: the two
// status rows named "NS" and "IN" + MSB + SST + third field, then n
// variables of one object type, named "V" + MSB + SST + third field, then
// "'" and from the second variable on its number.
inline QByteArray templateXml(int type, int variables, int objectType = 2)
{
    QByteArray xml = "<Template><List_Variables>" + varXml(0, 0, 0, "NS", "", "") + varXml(0, 0, 0, "IN", "", "");
    for (int i = 1; i <= variables; ++i)
        xml += varXml(1, i, objectType, "V", i > 1 ? QByteArray::number(i) : QByteArray(), "d" + QByteArray::number(i));
    return xml + "</List_Variables><List_Requests/><Device_Type><Type>" + QByteArray::number(type)
           + "</Type></Device_Type></Template>";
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
