#pragma once
// Helpers for the SNMP compile tests: the bank checker run as an independent
// reader, and the owner-only test of a written file.

#include <QFile>
#include <QProcess>
#include <QtTest>

namespace compiler_test {

// Runs tests/compiler/check_snmp_bank.py on a bank file; its output, empty
// when the bank holds. A missing python3 fails.
inline void checkSnmpBank(const QString &bankPath, int model)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral(MELVASTRIN_FIXTURES "/../compiler/check_snmp_bank.py"), bankPath, QString::number(model)});
    QVERIFY2(p.waitForFinished(30000), "python3 could not be run");
    const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.isEmpty(), out.constData());
}

inline bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::exists(path) && !(QFile::permissions(path) & others);
}

} // namespace compiler_test
