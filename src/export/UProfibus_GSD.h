#pragma once
// The GSD file of the PROFIBUS slave converter (model 6): a fixed template in
// which only the data lengths and the module list depend on the project.

#include "export/ExportRegistry.h"

#include <QString>
#include <QStringList>

namespace exports {

// The maker's data of the vendor box and the PROFIBUS ident number (four
// hexadecimal digits).
struct GsdVendor
{
    QString company, street, town, province, telephone, fax, email;
    QString identNumber;
};

// The vendor data of this build (its build settings).
GsdVendor buildGsdVendor();

// The byte counts of the converter's PROFIBUS data: nbIn from
// PROFIBUS_SLAVE_NB_IN, nbOut from PROFIBUS_SLAVE_NB_OUT.
struct GsdCounts
{
    qint32 nbIn = 0;
    qint32 nbOut = 0;
};

// The modules listed: one per started 64 bytes of each direction.
int gsdModules(const GsdCounts &counts);
// The largest module number the file can write (two hexadecimal digits).
constexpr int MaxGsdModules = 255;

// The file's lines; false with a message naming the keys when a count is
// negative or the counts need more modules than the file can number.
bool Write_GSD_File(const GsdCounts &counts, const GsdVendor &vendor, QStringList &lines, QString *error);

// Reads the counts from ParGen.xml (0 for a missing or non-numeric key) and
// writes the file (Windows-1252, CR LF).
bool Build_GSD_File(const ExportJob &job, QString *error);
// The file's bytes, or nothing with the message of ParGen.xml, the compile or the counts.
std::optional<QByteArray> GSD_File_Content(const ExportJob &job, QString *error);

} // namespace exports
