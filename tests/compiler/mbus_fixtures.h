#pragma once
// M_Bus.xml fragments for the M-Bus compile tests.

#include <QRegularExpression>
#include <QString>

namespace compiler_test {

inline QString mbusNode(const QString &attributes, const QString &variables)
{
    return QStringLiteral("<Nodo %1>%2</Nodo>").arg(attributes, variables);
}

// One enabled variable; Type, Fun_Field and Dim, which the network reader
// requires, are 0 unless the attributes give them.
inline QString mbusVar(const QString &attributes)
{
    QString required;
    for (const char *name : {"Type", "Fun_Field", "Dim"}) {
        if (!attributes.contains(QRegularExpression(QStringLiteral("(^|\\s)%1=").arg(QLatin1String(name)))))
            required += QStringLiteral(" %1=\"0\"").arg(QLatin1String(name));
    }
    return QStringLiteral("<Variabile Enable=\"1\"%1 %2/>").arg(required, attributes);
}

// n enabled variables; %1 in the attributes is replaced by the variable's number.
inline QString mbusVars(int n, const QString &attributes)
{
    QString all;
    for (int i = 0; i < n; ++i)
        all += mbusVar(QString(attributes).replace(QLatin1String("%1"), QString::number(i)));
    return all;
}

inline QString mbusNetwork(const QString &nodes)
{
    return QStringLiteral("<M_Bus>%1</M_Bus>\n<!--SW_VERSION = 1.004-->\n").arg(nodes);
}

// The worked example: primary address 5, node state a point, one variable of Type 0, Dim 2.
inline QString exampleNode(const QString &extra = QString())
{
    return mbusNode(QStringLiteral("Enable_Node=\"1\" ID_Primary=\"5\" Node_State=\"1\" Descrizione=\"M1\" ") + extra,
                    mbusVar(QStringLiteral("Type=\"0\" Dim=\"2\" Desc=\"V1\"")));
}

} // namespace compiler_test
