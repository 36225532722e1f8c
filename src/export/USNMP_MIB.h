#pragma once
// The SNMP agent's MIB module: a fixed part with the converter's data
// blocks, one object per enabled row of the read and write tables of
// SNMP_Trap.xml and one notification per enabled read row.

#include "export/ExportRegistry.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace exports {

// One listed object: its description and whether its type is an integer.
struct MibVariable
{
    QString description;
    bool isInt = false;
};

struct MibVariables
{
    std::vector<MibVariable> read;
    std::vector<MibVariable> write;
};

// The module's identity: organization, contact lines and enterprise number.
struct MibIdentity
{
    QString organization;
    QStringList contact; // four lines
    QString enterprise;
};

// The identity of this build (its build settings); '"' becomes '\''.
MibIdentity buildMibIdentity();

// The module's text, one entry per line.
QStringList Write_MIB_File(const MibVariables &variables, const MibIdentity &identity);

// Reads the enabled rows and writes the file (Windows-1252, CR LF).
bool Build_MIB_File(const ExportJob &job, QString *error);
// The file's bytes, or nothing with the message of the tables or the compile.
std::optional<QByteArray> MIB_File_Content(const ExportJob &job, QString *error);

} // namespace exports
