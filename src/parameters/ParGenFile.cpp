/*
 * Turns ParGen.xml into editor fields and fields back into the document that is saved. Reading
 * goes through readFrom, which brings each stored text into the form its kind of field holds;
 * openedValues then resets refused hidden fields, and buildParGen normalises once more while
 * writing in the model's order. shownParGen and readCheckedParGen share that path, but the first
 * falls back to defaults where the second stops with a message. The device list's byte count at
 * the end stands apart from this path.
 */
#include "parameters/ParGenFile.h"

#include "core/ModelTable.h"
#include "core/ParGenView.h"
#include "core/RowValues.h"
#include "core/TextRules.h"
#include "core/UComon.h"
#include "core/XmlDocument.h"
#include "mbus/GatewayDevices.h"
#include "parameters/ParGenCheck.h"
#include "parameters/ParGenLayout.h"

#include <QFileInfo>

namespace parameters {

namespace {

// A stored choice as a position in the model's list of the key; nothing when
// it is no number or lies outside the list.
std::optional<int> choiceIndex(const QString &key, int model, const QString &text)
{
    // The list depends on the model: a BACnet_Type of "2" is accepted for model 1, which has three
    // entries, and gives nothing for model 0, which has two.
    const auto index = core::tryParseInt(text);
    if (!index || *index < 0 || *index >= choiceItems(key, model).size())
        return std::nullopt;
    return *index;
}

// The field's value for a stored text of a key, or its default.
QString editorValue(const KeyInfo &info, int model, const std::optional<QString> &stored)
{
    // Fixed values come before the stored text, so a file with another PROFINET_PORT still reads
    // as 34964.
    if (const auto fixed = fixedValue(info.key, model))
        return *fixed;
    if (!stored)
        return info.defaultValue;
    switch (info.kind) {
    case Kind::Text:
        return stored->left(core::EditTextLimit);
    case Kind::Switch:
        return *stored == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Choice: {
        const auto index = choiceIndex(info.key, model, *stored);
        return index ? QString::number(*index) : info.defaultValue;
    }
    // These fields hold the entry's text, not its position as a choice does, so the stored word is
    // mapped to a position and then to the item.
    case Kind::SnmpMode: {
        const QStringList items = info.items;
        if (info.key == QLatin1String("SNMP_VER3_SECURITY_LEVEL"))
            return items.value(core::Str_To_SNMP_Security(*stored));
        if (info.key == QLatin1String("SNMP_VER3_AUTHORITY_MODE"))
            return items.value(core::Is_SHA(*stored) ? 1 : 0);
        return items.value(core::Is_AES(*stored) ? 1 : 0);
    }
    }
    return info.defaultValue;
}

ParGenValues readFrom(const core::XmlElement *root, int model)
{
    ParGenValues fields;
    for (const QString &key : readKeys(model)) {
        // Not null here: readKeys and findKey both draw on keyTable.
        const KeyInfo *info = findKey(key);
        std::optional<QString> stored;
        if (root)
            stored = root->findChildText(key);
        fields.set(key, editorValue(*info, model, stored));
    }
    // The file has one description-limit key but the editor has two fields for it. Both start from
    // the stored value, so changing the type does not lose it.
    if (hasBACnetType(model))
        fields.set(QString::fromLatin1(DescLimitMstpField), fields.value(QString::fromLatin1(DescLimitKey)));
    return fields;
}

} // namespace

ParGenValues readForEditor(const core::XmlDocument &document, int model)
{
    return readFrom(document.hasRoot() ? &document.root() : nullptr, model);
}

QStringList fieldOrder(int model)
{
    QStringList keys = readKeys(model);
    // The network key exists for the same models that have a type, so indexOf finds it; a result
    // of -1 would put the field first.
    if (hasBACnetType(model))
        keys.insert(keys.indexOf(QStringLiteral("BACnet_Ser_Network")) + 1, QString::fromLatin1(DescLimitMstpField));
    return keys;
}

ParGenValues editorDefaults(int model)
{
    return readFrom(nullptr, model);
}

QStringList replaceHiddenRefused(ParGenValues &fields, int model)
{
    // Shown fields are left alone even when refused, so that the user sees the message and
    // corrects the value.
    const QSet<QString> shown = shownKeys(model);
    QStringList replaced;
    // Each round replaces the refused hidden values; a replaced value may let
    // a later rule run, so repeat until nothing changes.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        for (const CheckFailure &f : allFailures(fields, model)) {
            // A key is replaced at most once. A field already at its default is passed over below,
            // since setting it again would count as a change without altering the outcome.
            if (shown.contains(f.key) || replaced.contains(f.key))
                continue;
            const KeyInfo *info = findKey(f.key);
            if (!info || fields.value(f.key) == info->defaultValue)
                continue;
            fields.set(f.key, info->defaultValue);
            replaced << f.key;
            changed = true;
        }
        if (!changed)
            break;
    }
    return replaced;
}

ParGenValues openedValues(const core::XmlDocument &document, int model)
{
    ParGenValues fields = readForEditor(document, model);
    replaceHiddenRefused(fields, model);
    return fields;
}

core::XmlDocument buildParGen(const ParGenValues &fields, int model)
{
    core::XmlDocument document{QString::fromLatin1(RootName)};
    // The type that is written decides where the description switch goes: a
    // fixed type, or one outside the model's list, is written as BACnet/IP.
    const QString typeKey = QStringLiteral("BACnet_Type");
    // Model 20 has a fixed type and gives 0 whatever the field holds; a field of "7" is in no list
    // and also gives 0. The type must be settled before writeOrder, which picks keys by it.
    const int type = choiceIndex(typeKey, model, fixedValue(typeKey, model).value_or(fields.value(typeKey))).value_or(0);
    const bool mstp = hasBACnetType(model) && type != 0;
    for (const QString &key : writeOrder(model, type)) {
        const KeyInfo *info = findKey(key);
        // Just the source of the value changes: the element is still named by DescLimitKey, and
        // readFrom finds it under that name for either type.
        QString value = fields.value(mstp && key == QLatin1String(DescLimitKey) ? QString::fromLatin1(DescLimitMstpField)
                                                                                 : key);
        // The fields may come straight from the editor, so their values are brought into range
        // again here. Text values pass through as they are; their rules belong to Controllo_Dati.
        if (const auto fixed = fixedValue(key, model)) {
            value = *fixed;
        } else if (info->kind == Kind::Choice && !choiceIndex(key, model, value)) {
            value = info->defaultValue;
        } else if (info->kind == Kind::SnmpMode && !info->items.contains(value)) {
            value = info->defaultValue;
        } else if (info->kind == Kind::Switch && value != QLatin1String("1")) {
            value = QStringLiteral("0");
        }
        document.root().addTextChild(key, value);
    }
    document.setVersionComment(core::model(model).version);
    return document;
}

bool saveParGen(const QString &path, const ParGenValues &fields, int model, QString *error)
{
    return core::saveParGenFile(buildParGen(fields, model), path, error);
}

// The first stored choice that the model's list does not hold: the editor
// would show its default instead. Fixed values and fields that no layout of
// the model shows are not asked (opening gives those their defaults).
std::optional<QString> choiceOutsideList(const core::XmlElement &root, int model)
{
    const QSet<QString> shown = shownKeys(model);
    for (const QString &key : readKeys(model)) {
        const KeyInfo *info = findKey(key);
        if (info->kind != Kind::Choice || fixedValue(key, model) || !shown.contains(key))
            continue;
        const std::optional<QString> stored = root.findChildText(key);
        if (!stored)
            continue;
        // Used for the message alone: a list of two entries is reported as 0 to 1.
        const int count = int(choiceItems(key, model).size());
        if (!choiceIndex(key, model, *stored))
            return QStringLiteral("%1 holds %2, outside the entries 0 to %3 that the communication parameters offer")
                    .arg(key, core::quotedValue(*stored)).arg(count - 1);
    }
    return std::nullopt;
}

core::XmlDocument shownParGen(const QString &path, int model)
{
    QString loadError;
    // A missing file and an unreadable one both give nothing here, and loadError is deliberately
    // not passed on.
    const std::optional<core::XmlDocument> stored = core::loadRowFile(path, &loadError, core::ParGenContent);
    if (!stored)
        return buildParGen(editorDefaults(model), model);
    return buildParGen(openedValues(*stored, model), model);
}

std::optional<CheckedParGen> readCheckedParGen(const QString &path, int model, const core::LanguageTable &lang,
                                               QString *error)
{
    const QString fileName = QFileInfo(path).fileName();
    auto refused = [&](const QString &what) -> std::optional<CheckedParGen> {
        if (error)
            *error = fileName + QStringLiteral(", ") + what;
        return std::nullopt;
    };
    QString loadError;
    const std::optional<core::XmlDocument> stored = core::loadRowFile(path, &loadError, core::ParGenContent);
    // An empty loadError with no document means that the file is missing, which is allowed and
    // continues with defaults. The loader's own message is passed on without the prefix that
    // refused adds.
    if (!loadError.isEmpty()) {
        if (error)
            *error = loadError;
        return std::nullopt;
    }
    CheckedParGen result;
    result.exists = stored.has_value();
    if (stored) {
        // This must run on the raw document: openedValues puts the default in place of a choice
        // outside its list, and the check below could no longer notice it.
        if (const std::optional<QString> outside = choiceOutsideList(stored->root(), model))
            return refused(*outside);
        result.fields = openedValues(*stored, model);
    } else {
        result.fields = editorDefaults(model);
    }
    if (const std::optional<CheckFailure> failure = Controllo_Dati(result.fields, model))
        return refused(failure->key + QStringLiteral(": ") + failure->message(lang));
    result.document = buildParGen(result.fields, model);
    return result;
}

std::optional<int> usedBytesConfiguration(const QString &deviceListPath, const QString &templateDir,
                                          QString *error)
{
    // An empty path stands for no device list and counts 0, while a list that is refused gives
    // nothing, so callers must tell the two apart.
    if (deviceListPath.isEmpty())
        return 0;
    mbus::GatewayDeviceList list;
    if (!mbus::readGatewayDevices(deviceListPath, templateDir, list, error))
        return std::nullopt;
    return mbus::usedBytes(list.devices);
}

} // namespace parameters
