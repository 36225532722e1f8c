#pragma once
// Projects of the gateway edition for tests: device templates written by the
// template writer into a template directory of their own, and device lists
// written from fragments so that a test can leave out or change an element.

#include "compiler_fixtures.h"
#include "mbus/DeviceTemplate.h"

#include <QStringList>
#include <QTemporaryDir>

namespace compiler_test {

// One data point of a template; frame 0 marks a status row.
inline mbus::TStruct_BACnet templateVar(int frame, int position, int type, const QString &split1,
                                        const QString &description, int units = 95)
{
    mbus::TStruct_BACnet v;
    v.FrameNumber = frame;
    v.PositionInFrame = position;
    v.Dimension = 4;
    v.ObjectType = type;
    v.Units = units;
    v.ObjectName = split1 + QStringLiteral("xx'yy'zzz'");
    v.Split = {split1, QStringLiteral("'"), QStringLiteral("'"), QStringLiteral("'")};
    v.Description = description;
    return v;
}

inline mbus::TStruct_MBus templateStep(int step, int frame, const QByteArray &bytes)
{
    mbus::TStruct_MBus r;
    r.Step = step;
    r.FrameNumber = frame;
    r.FrameLength = int(bytes.size());
    r.Frame = bytes;
    r.ByteToChange = 1;
    r.Reply = 229;
    r.NextStep = step + 1;
    r.VariablesForFrame = 1;
    return r;
}

// One Device element; enables gives its List_Vars.
struct DeviceXml
{
    QString Template = QStringLiteral("meter.xml");
    QString ID_Type = QStringLiteral("0");
    QString ID_MBus = QStringLiteral("1");
    QString Node_State = QStringLiteral("0");
    QString Identification_Number = QStringLiteral("0");
    QString MSB = QStringLiteral("0");
    QString SST = QStringLiteral("0");
    QString Third_Field = QStringLiteral("0");
    QStringList enables;
    QStringList leaveOut;   // element names not written

    QString text() const
    {
        QString out = QStringLiteral("<Device>");
        const auto add = [&](const char *name, const QString &value) {
            if (!leaveOut.contains(QLatin1String(name)))
                out += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
        };
        add("Template", Template);
        add("Description", QStringLiteral("d"));
        add("ID_Type", ID_Type);
        add("ID_MBus", ID_MBus);
        add("Node_State", Node_State);
        add("Identification_Number", Identification_Number);
        add("MSB", MSB);
        add("SST", SST);
        add("Third_Field", Third_Field);
        QString vars;
        for (const QString &e : enables)
            vars += QStringLiteral("<Var><Enable>%1</Enable></Var>").arg(e);
        add("List_Vars", vars);
        return out + QStringLiteral("</Device>");
    }
};

class GatewayProject : public TempProject
{
public:
    QString templateDir() const { return m_templates.path(); }

    void writeTemplate(const QString &name, const QVector<mbus::TStruct_BACnet> &vars,
                       const QVector<mbus::TStruct_MBus> &requests) const
    {
        QString error;
        QVERIFY2(mbus::Create_Template_XML_File(m_templates.path() + QLatin1Char('/') + name, vars, requests, &error),
                 qPrintable(error));
    }
    // A template file's text changed by a replacement, to break it.
    void editTemplate(const QString &name, const QString &from, const QString &to) const
    {
        QFile f(m_templates.path() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        QVERIFY2(text.contains(from), qPrintable(from));
        text.replace(from, to);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // The device list with the converter at the given index.
    void devices(const QVector<DeviceXml> &list, int converter = 0) const
    {
        QString body;
        for (const DeviceXml &d : list)
            body += d.text();
        write(QStringLiteral("M_Bus_Custom_DV.xml"),
              QStringLiteral("<Configuration_MBus_BACnet><Type_Converter><Index>%1</Index></Type_Converter>"
                             "<List_Devices>%2</List_Devices></Configuration_MBus_BACnet>\n"
                             "<!--SW_VERSION = 2.001-->\n").arg(converter).arg(body).toUtf8());
    }

private:
    QTemporaryDir m_templates;
};

} // namespace compiler_test
