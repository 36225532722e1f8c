#pragma once
// The settings file Melvastrin.xml beside the program.

#include <QString>
#include <QStringList>

namespace core {

struct Settings
{
    QString Project_Name;
    QString Last_IP_Address = QStringLiteral("192.168.2.205");
    QString Language_Name = QStringLiteral("English");
    bool Enable_Internet = false;
    bool Enable_Update = false;
    bool Enable_Jump_Field_Tables = false;
    bool Double_Click_Auto_Size = false;
    // Community words offered by the SNMP editors' Community Name lists.
    QStringList SNMP_Community_Words = defaultCommunityWords();
    // The configurations folder that every model shared before each had its
    // own, once the user was told what it holds; empty before.
    QString Told_Shared_Projects;

    // Reads the file; a missing or broken file gives the defaults, a missing
    // group or key that value's default. An option is on only for "1".
    // A file that exists but cannot be read or parsed sets error to the
    // reason; a missing file leaves it empty.
    static Settings read(const QString &path, QString *error = nullptr);

    // Every value kept in the file is the same.
    bool sameValues(const Settings &other) const;

    // Rewrites the whole file; false with a message on failure.
    bool write(const QString &path, QString *error = nullptr) const;

    static QStringList defaultCommunityWords() { return {QStringLiteral("Vendax"), QStringLiteral("Kestrum")}; }

    static QString fileName() { return QStringLiteral("Melvastrin.xml"); }
};

} // namespace core
