#pragma once
// The PROFINET GSDML file of the BACnet / PROFINET converter and the
// PROFINET / M-Bus gateway (model 1002): a fixed template in which only the
// device id, the station name and the two data lengths vary. Model 1002
// changes a few lines of the template. The file is UTF-8 with a byte-order
// mark and CR LF line ends; the station name is written with XML escapes and
// numeric references, so every byte is ASCII whatever the declared encoding.

#include "access/BACnetObjects.h"
#include "core/ParGenView.h"
#include "export/ExportRegistry.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace exports {

// The values of one export, read from ParGen.xml.
struct GsdmlParameters
{
    qint32 NB_IN = access::BACnetObj::Profinet_Area;
    qint32 NB_OUT = access::BACnetObj::Profinet_Area;
    QString stationName;
};

// The PROFINET identity: each id is "0x" and four hexadecimal digits.
struct GsdmlIdentity
{
    QString vendorId;
    QString converterDeviceId;  // every model but 1002
    QString gatewayDeviceId;    // model 1002
};

// The identity of this build (its build settings).
GsdmlIdentity buildGsdmlIdentity();

// The model's values (model 1002: both lengths from PROFINET_NB_OUT); a
// missing key or a text that is no number reads as the area's size
// (access::BACnetObj::Profinet_Area), a blank station name
// as the model's default. Nothing, with a message naming the key, when a
// length lies outside 0..1440.
std::optional<GsdmlParameters> readGsdmlParameters(const core::ParGenView &pargen, int productType,
                                                   QString *error);

// The text as an attribute value of ASCII characters: & < > " and tab, line
// feed and carriage return as references, every character above U+007F as a
// numeric reference. Nothing when it holds a character XML cannot hold.
std::optional<QString> xmlAsciiAttribute(const QString &text);

// The file's lines without line ends; nothing, with a message, when the
// station name cannot be written.
std::optional<QStringList> gsdmlLines(const GsdmlParameters &parameters, int productType,
                                      const GsdmlIdentity &identity, QString *error);

// Reads ParGen.xml and writes the file whole, or nothing.
bool Write_GSDML_File(const ExportJob &job, QString *error);
// The file's bytes, or nothing with the message of ParGen.xml or the compile.
std::optional<QByteArray> GSDML_File_Content(const ExportJob &job, QString *error);

} // namespace exports
