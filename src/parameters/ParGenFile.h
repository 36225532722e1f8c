#pragma once
// Reading and writing ParGen.xml for the communication editor, and the
// PROFINET output byte count of the M-Bus gateway's device list. Qt Core only.

#include "core/XmlDocument.h"
#include "parameters/ParGenKeys.h"

#include <QString>
#include <optional>

namespace core { class LanguageTable; }

namespace parameters {

// The editor's fields for every key the model reads, from a document: the
// stored text of a text key (cut to core::EditTextLimit, as its field shows
// it, by the editor, the compile and the exports alike); a choice index inside its list; "1" only for a
// switch stored exactly as "1"; the entry chosen by an SNMPv3 mode word; and
// the fixed values. A missing or unusable value takes its default. The
// description-limit key also fills the MS/TP field on models with a BACnet
// type.
ParGenValues readForEditor(const core::XmlDocument &document, int model);

// The fields that loading sets, in order: the keys the model reads, with the
// MS/TP description switch after the network number on models with a type.
QStringList fieldOrder(int model);

// The fields of a new project: every key the model reads at its default.
ParGenValues editorDefaults(int model);

// Gives its default to every field that no layout of the model shows and
// whose check refuses the loaded value, so that no hidden field can keep OK
// from passing. Returns the keys that were replaced.
QStringList replaceHiddenRefused(ParGenValues &fields, int model);

// The fields the communication editor opens a stored file with: each key
// read (readForEditor), then the hidden ones it would refuse at their
// defaults (replaceHiddenRefused). The editor, the windows that take a value
// (shownParGen) and the compile (readCheckedParGen) all start from these.
ParGenValues openedValues(const core::XmlDocument &document, int model);

// The document that OK writes: root Par_Gen with the model's keys in write
// order for the chosen BACnet type, then the "SW_VERSION = " comment. A
// choice outside its list is written as its default.
core::XmlDocument buildParGen(const ParGenValues &fields, int model);

// Writes the document, readable by its owner only (it holds pass phrases).
// False with a message naming the file when the file cannot be written.
bool saveParGen(const QString &path, const ParGenValues &fields, int model, QString *error = nullptr);

// ParGen.xml as the compile and every export take it: read as the editor
// opens it (readForEditor; a missing file reads as a file without keys, so
// every field holds the default the editor shows), hidden refused fields at
// their defaults as on opening, then checked as OK checks it. document is
// what OK would write for those fields, the one source of every reader of
// the parameters.
struct CheckedParGen
{
    bool exists = false; // the file was there
    ParGenValues fields;
    core::XmlDocument document;
};

// Nothing, with a message naming the file and key, when the file cannot be
// read, a stored choice lies outside the model's list (the editor would show
// another entry than the file holds), or OK's check refuses the values (the
// check's text in lang).
std::optional<CheckedParGen> readCheckedParGen(const QString &path, int model, const core::LanguageTable &lang,
                                               QString *error);

// ParGen.xml as the communication editor shows it on opening, for the
// windows that take a value of it without compiling (the object and DMX
// editors' sizes, the gateway's byte budget, the scan's address and name
// length): the document OK would write for the fields the editor opens with
// (readForEditor, hidden refused fields at their defaults). A missing file,
// or one that cannot be read, gives every field its default, as the editor
// shows it. Nothing is refused here; the compile and the exports take
// readCheckedParGen, which stops where OK's check would.
core::XmlDocument shownParGen(const QString &path, int model);

// The first stored choice of a shown field that the model's list does not
// hold ("key holds "5", outside the entries 0 to 1 ..."): the editor shows
// its default instead, and the compile refuses the file. Nothing when every
// choice is in its list.
std::optional<QString> choiceOutsideList(const core::XmlElement &root, int model);

// Output bytes that the gateway's devices occupy: the compile's count
// (mbus::usedBytes) over the devices as the compile reads them
// (mbus::readGatewayDevices), stored Enable switches honoured. A missing
// device list counts 0; a device without a template adds nothing. Nothing,
// with the compile's message, when the compile's reading refuses the list
// or a template.
std::optional<int> usedBytesConfiguration(const QString &deviceListPath, const QString &templateDir,
                                          QString *error = nullptr);

} // namespace parameters
