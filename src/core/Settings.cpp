#include "core/Settings.h"

#include "core/XmlDocument.h"

namespace core {

namespace {

QString keyText(const XmlElement &root, const char *group, const char *key, const QString &fallback)
{
    if (const XmlElement *g = root.child(QLatin1String(group)))
        return g->childText(QLatin1String(key), fallback);
    return fallback;
}

bool keyFlag(const XmlElement &root, const char *group, const char *key)
{
    return keyText(root, group, key, QString()) == QLatin1String("1");
}

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

Settings Settings::read(const QString &path, QString *error)
{
    Settings s;
    XmlDocument doc;
    XmlError xmlError;
    const XmlDocument::LoadStatus status = XmlDocument::load(path, doc, &xmlError, XmlContent::Secret);
    if (error) {
        error->clear();
        if (status == XmlDocument::LoadStatus::Malformed)
            *error = xmlError.describe();
        else if (status == XmlDocument::LoadStatus::Unreadable)
            *error = xmlError.message.isEmpty() ? QStringLiteral("not a readable file") : xmlError.message;
    }
    if (status != XmlDocument::LoadStatus::Ok)
        return s;
    const XmlElement &root = doc.root();
    s.Project_Name = keyText(root, "lastproj", "projectname", s.Project_Name);
    s.Last_IP_Address = keyText(root, "lastipadd", "ipaddress", s.Last_IP_Address);
    s.Language_Name = keyText(root, "lastlang", "language", s.Language_Name);
    s.Enable_Internet = keyFlag(root, "lastinternet", "enable_internet");
    s.Enable_Update = keyFlag(root, "lastinternet", "enable_update");
    s.Enable_Jump_Field_Tables = keyFlag(root, "lastinternet", "enable_jump_field_tables");
    s.Double_Click_Auto_Size = keyFlag(root, "lastinternet", "Double_Click_Auto_Size");
    // Words are letters and digits only, so a comma separates them.
    const QString words = keyText(root, "lastsnmp", "community_words", QString());
    if (!words.isNull())
        s.SNMP_Community_Words = words.split(QLatin1Char(','), Qt::SkipEmptyParts);
    s.Told_Shared_Projects = keyText(root, "lastshared", "told_folder", QString());
    return s;
}

bool Settings::sameValues(const Settings &other) const
{
    return Project_Name == other.Project_Name && Last_IP_Address == other.Last_IP_Address
        && Language_Name == other.Language_Name && Enable_Internet == other.Enable_Internet
        && Enable_Update == other.Enable_Update && Enable_Jump_Field_Tables == other.Enable_Jump_Field_Tables
        && Double_Click_Auto_Size == other.Double_Click_Auto_Size
        && SNMP_Community_Words == other.SNMP_Community_Words
        && Told_Shared_Projects == other.Told_Shared_Projects;
}

bool Settings::write(const QString &path, QString *error) const
{
    XmlDocument doc(QStringLiteral("Conf_Settings"));
    XmlElement &root = doc.root();
    root.addChild(QStringLiteral("lastproj")).addTextChild(QStringLiteral("projectname"), Project_Name);
    root.addChild(QStringLiteral("lastipadd")).addTextChild(QStringLiteral("ipaddress"), Last_IP_Address);
    root.addChild(QStringLiteral("lastlang")).addTextChild(QStringLiteral("language"), Language_Name);
    XmlElement &options = root.addChild(QStringLiteral("lastinternet"));
    options.addTextChild(QStringLiteral("enable_internet"), flagText(Enable_Internet));
    options.addTextChild(QStringLiteral("enable_update"), flagText(Enable_Update));
    options.addTextChild(QStringLiteral("enable_jump_field_tables"), flagText(Enable_Jump_Field_Tables));
    options.addTextChild(QStringLiteral("Double_Click_Auto_Size"), flagText(Double_Click_Auto_Size));
    root.addChild(QStringLiteral("lastsnmp"))
        .addTextChild(QStringLiteral("community_words"), SNMP_Community_Words.join(QLatin1Char(',')));
    if (!Told_Shared_Projects.isEmpty())
        root.addChild(QStringLiteral("lastshared")).addTextChild(QStringLiteral("told_folder"), Told_Shared_Projects);
    // The community words are secrets: the file is the owner's alone.
    return doc.save(path, error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace core
