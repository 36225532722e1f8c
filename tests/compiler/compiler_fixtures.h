#pragma once
// Small helpers for the compiler tests: a temporary project directory with
// ParGen.xml and an access file written from fragments, and byte checks
// written as "offset=hex" pairs.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "compiler/CompileBanks.h"

namespace compiler_test {

class TempProject
{
public:
    TempProject() { QDir(m_dir.path()).mkpath(QStringLiteral("bin")); }

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(name));
        f.write(bytes);
    }

    // ParGen.xml with the given child elements; nothing written for a null text.
    void parGen(const QString &children) const
    {
        if (children.isNull())
            return;
        write(QStringLiteral("ParGen.xml"),
              QStringLiteral("<Par_Gen>%1</Par_Gen>\n<!--SW_VERSION = 1.004-->\n").arg(children).toUtf8());
    }

    // The BACnet access file with the given content of the root; nothing for a null text.
    void access(const QString &fileName, const QString &content) const
    {
        if (content.isNull())
            return;
        write(fileName, QStringLiteral("<Access>%1</Access>\n").arg(content).toUtf8());
    }

private:
    QTemporaryDir m_dir;
};

// One access row.
inline QString row(const QString &type, int position, int length, int unit, const QString &name,
                   const QString &extra = QString())
{
    return QStringLiteral("<Row Data_Type=\"%1\" Eng_Unit=\"%2\" Position=\"%3\" Bit=\"0\" Length=\"%4\" "
                          "Mnemonic=\"%5\" %6/>")
        .arg(type).arg(unit).arg(position).arg(length).arg(name, extra);
}

inline QString readGroup(const QString &rows) { return QStringLiteral("<BACnet_in_Read>%1</BACnet_in_Read>").arg(rows); }
inline QString writeGroup(const QString &rows) { return QStringLiteral("<BACnet_in_Write>%1</BACnet_in_Write>").arg(rows); }

// Checks "offset=hexbytes offset=hexbytes ..." against data. An offset
// written "A+n" is n bytes into the block that starts at blockBase.
inline void checkBytes(const QByteArray &data, const QString &spec, int blockBase = 0)
{
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        QVERIFY2(eq > 0, qPrintable(item));
        QString where = item.left(eq);
        int base = 0;
        if (where.startsWith(QLatin1String("A+"))) {
            base = blockBase;
            where = where.mid(2);
        }
        const int offset = where.toInt(nullptr, 0) + base;
        const QByteArray expected = QByteArray::fromHex(item.mid(eq + 1).toLatin1());
        QVERIFY2(offset >= 0 && offset + expected.size() <= data.size(), qPrintable(item));
        QCOMPARE(data.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
    }
}

// The 32-bit sum of the first 2044 bytes of a block, little-endian at 2044.
inline bool blockSumHolds(const QByteArray &block)
{
    if (block.size() < 2048)
        return false;
    quint32 sum = 0;
    for (int i = 0; i < 2044; ++i)
        sum += quint8(block.at(i));
    const quint32 stored = quint32(quint8(block.at(2044))) | quint32(quint8(block.at(2045))) << 8
        | quint32(quint8(block.at(2046))) << 16 | quint32(quint8(block.at(2047))) << 24;
    return sum == stored;
}

// The compile of the project stops with a message naming every mention,
// and the bank1.bin of an earlier compile stays as it was.
inline void checkCompileStops(const TempProject &project, int model, const QStringList &mentions)
{
    project.write(QStringLiteral("bin/bank1.bin"), "old bank");
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY(!result.ok());
    QVERIFY(result.files.empty());
    for (const QString &m : mentions)
        QVERIFY2(result.error.contains(m), qPrintable(result.error + QStringLiteral(" lacks ") + m));
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    QFile old(project.file(QStringLiteral("bin/bank1.bin")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old bank"));
}

} // namespace compiler_test
