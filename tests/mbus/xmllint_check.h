#pragma once
// The independent reader of the files written for other programs: xmllint
// evaluates an XPath expression over a file. A missing xmllint is an error,
// which fails the test.

#include <QProcess>
#include <QString>

namespace mbus_test {

// The value of an XPath expression over a file as xmllint prints it; error
// says why when xmllint cannot run or refuses the file.
inline QString xmllintXPath(const QString &file, const QString &expression, QString *error)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    if (!lint.waitForFinished(30000) || lint.exitStatus() != QProcess::NormalExit) {
        *error = QStringLiteral("xmllint (libxml2-utils) did not run: ") + lint.errorString();
        return QString();
    }
    if (lint.exitCode() != 0) {
        *error = QStringLiteral("xmllint: ") + QString::fromLocal8Bit(lint.readAllStandardError());
        return QString();
    }
    error->clear();
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

} // namespace mbus_test
