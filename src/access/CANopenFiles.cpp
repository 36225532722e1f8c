#include "access/CANopenFiles.h"

#include "access/EditorDesc.h"
#include "core/RowValues.h"
#include "core/TextRules.h"

#include <QFileInfo>

namespace access {

namespace {

const std::vector<core::XmlElement> &rowsOf(const core::XmlElement &root, const QString &group)
{
    static const std::vector<core::XmlElement> none;
    const core::XmlElement *g = root.child(group);
    return g ? g->children() : none;
}

// Reads the numbers of one row through a rule each; the first failure is kept.
class RowReader
{
public:
    RowReader(const core::XmlElement &row, const core::RowPlace &place) : m_row(row), m_place(place) {}

    qint64 number(const char *attribute, const NumberRule &rule)
    {
        if (!rule.read || !m_error.isEmpty())
            return 0;
        const QString name = QLatin1String(attribute);
        if (rule.fallback && !core::tryParseInt64(m_row.attribute(name)))
            return *rule.fallback;
        return core::strictNumber(m_row, name, m_place, rule.min, rule.max, &m_error).value_or(0);
    }
    bool isY(const char *attribute) const { return boxTicked(m_row.attribute(QLatin1String(attribute))); }
    // Address_B1 .. Address_Bn, each only where the byte count uses it.
    void addresses(bool pdo, qint64 byteCount, const NumberRule &rule, qint64 *out, int n)
    {
        for (int k = 1; k <= n; ++k) {
            const QByteArray attribute = "Address_B" + QByteArray::number(k);
            out[k - 1] = CANopen::addressUsed(pdo, k, byteCount) ? number(attribute.constData(), rule) : 0;
        }
    }
    const QString &error() const { return m_error; }

private:
    const core::XmlElement &m_row;
    core::RowPlace m_place;
    QString m_error;
};

template <typename Row, typename ReadRow>
bool readGroups(const QString &path, const QString (&groups)[2], CANopenGroups<Row> &out, QString *error,
                ReadRow readRow)
{
    out = CANopenGroups<Row>();
    const std::optional<core::XmlDocument> doc = core::loadRowFile(path, error);
    if (!doc)
        return error->isEmpty();
    const QString fileName = QFileInfo(path).fileName();
    for (int g = 0; g < 2; ++g) {
        QVector<Row> &rows = g == 0 ? out.first : out.second;
        int index = 0;
        for (const core::XmlElement &element : rowsOf(doc->root(), groups[g])) {
            RowReader reader(element, {fileName, groups[g], ++index});
            rows.append(readRow(reader, g == 1));
            if (!reader.error().isEmpty()) {
                *error = reader.error();
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool CANopen::addressUsed(bool pdo, int k, qint64 byteCount)
{
    if (pdo || k <= 2)
        return k <= byteCount || k == 1;
    return byteCount >= 4;
}

NumberRule numberIn(qint64 min, qint64 max, std::optional<qint64> fallback)
{
    return {true, min, max, fallback};
}

bool readSdoFile(const QString &path, bool client, const SdoRules &rules, CANopenGroups<SdoRow> &out,
                 QString *error)
{
    static const QString groups[2] = {QStringLiteral("SDO_Read"), QStringLiteral("SDO_Write")};
    return readGroups(path, groups, out, error, [&](RowReader &r, bool write) {
        SdoRow row;
        row.index = r.number("Index", rules.index);
        row.subIndex = r.number("SubIndex", rules.subIndex);
        if (client) {
            row.deviceId = r.number("Device_ID", rules.deviceId);
            row.pollTime = r.number("Poll_Time", rules.pollTime);
        }
        row.byteCount = r.number("NByte", rules.byteCount);
        r.addresses(false, row.byteCount, rules.address, row.address, 4);
        row.onChange = client && write && rules.onChange && r.isY("On_Change");
        return row;
    });
}

bool readPdoFile(const QString &path, const PdoRules &rules, CANopenGroups<PdoRow> &out, QString *error)
{
    static const QString groups[2] = {QStringLiteral("Receive_PDO"), QStringLiteral("Transmit_PDO")};
    return readGroups(path, groups, out, error, [&](RowReader &r, bool transmit) {
        PdoRow row;
        row.cobId = r.number("COB-ID", rules.cobId);
        row.time = r.number(transmit ? "Send_Time" : "TimeOut", rules.time);
        row.byteCount = r.number("Dimension", rules.byteCount);
        r.addresses(true, row.byteCount, rules.address, row.address, 8);
        row.onChange = transmit && rules.onChange && r.isY("On_Change");
        return row;
    });
}

} // namespace access
