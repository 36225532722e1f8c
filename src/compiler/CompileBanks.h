#pragma once
// The compile and write steps of "Update Device".
//
// Compiling is a pure function of the model and the project directory: it
// reads the project files and returns the bank files (name and bytes) or the
// error that stopped it. Nothing survives from one compile to the next but
// the memory blocks the next one takes again, cleared (core/KeptBytes.h,
// KeptMemory.h).
// Writing is a separate step.

#include "compiler/CompiledObjects.h"
#include "core/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace compiler {

struct BankFile
{
    QString name;       // file name inside the project's "bin" directory
    QByteArray bytes;
    bool ownerOnly = false; // holds secrets: readable by its owner only
};

struct CompileResult
{
    std::vector<BankFile> files;  // empty for a model without a compile path
    QString error;                // why the compile stopped; empty on success
    std::vector<ImageObjects> objects;    // the BACnet objects of each image built
    std::vector<CompileNotice> notices;   // what "Update Device" must say
    std::optional<DataAreas> areas;       // the field-bus data areas, where the model has them
    // ParGen.xml as this compile read and checked it (checkedParGen): the
    // values the banks carry, for the steps of the update that follow. None
    // for a model without a compile path or a compile that stopped.
    std::optional<core::XmlDocument> parGen;
    // The tables with rows that the banks hold beside the objects.
    std::vector<HeldTable> tables = {};
    bool ok() const { return error.isEmpty(); }
    // True when the compile reported its images' objects and none holds
    // one beside the converter's own commands: the device gets its
    // parameters only. False for a path that reports no image.
    bool holdsNoObjects() const;
    // The objects of that image; the first image's when the update has no
    // such image (model 21 has only the combined one), none when no image
    // carries objects.
    const std::vector<CompiledObject> *objectsOf(ObjectImage image) const;
};

// Project files read before a compile (compiler/ReadFiles.h).
struct ReadFiles;

// Capacities of the bank images.
constexpr int Bank1Capacity = 0x30001;
constexpr int Bank2Capacity = 0x30001;
constexpr int Bank3Capacity = 0x300001;

// Compiles the project of that directory for the model through the path the
// registry names; the gateway edition takes its device templates from
// templateDir. Every description file of the project is built on the objects
// this compile reports. A project file that is not well-formed, a row attribute
// that must be an integer and is not (or lies outside its field), or a table
// that does not fit its bank stops the compile with a message.
CompileResult Compile_Banks(int productType, const QString &projectDir, const QString &templateDir);
// The same compile on files read already: what read holds is not read again.
CompileResult compileWithReadFiles(int productType, const QString &projectDir, const QString &templateDir,
                                   const ReadFiles &read);

// Writes the files into projectDir/bin, creating the directory when it is
// missing. The set is replaced whole or not at all: every file is written
// first, and only when all were do they replace the old ones; a file that
// holds keys is readable by its owner only. Returns the message naming the
// file (or directory) that could not be written; empty when all were.
QStringList Save_Banks(const QString &projectDir, const std::vector<BankFile> &files);

// True for the models whose "Update Device" writes no bank file.
bool hasNoCompilePath(int productType);

} // namespace compiler
