#!/usr/bin/env python3
"""Independent reader of an electronic data sheet (EDS 4.0): reads the file
as an INI file with strict sections and checks its object lists, sub-entry
counts, access types, PDO mappings, time and date, line ends and encoding.
Prints OK, or one line per fault and exits 1."""

import configparser
import re
import sys

ACCESS = {"ro", "wo", "rw", "rwr", "rww", "const"}
TIME = re.compile(r"^(0[1-9]|1[0-2]):[0-5][0-9](AM|PM)$")
DATE = re.compile(r"^(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}$")
SUB = re.compile(r"^([0-9A-Fa-f]{4})sub([0-9A-Fa-f]{1,2})$")


def number(text):
    return int(text, 0)


def main(path):
    faults = []
    raw = open(path, "rb").read()
    if raw.startswith(b"\xef\xbb\xbf") or raw.startswith(b"\xff\xfe") or raw.startswith(b"\xfe\xff"):
        faults.append("byte-order mark")
    if not raw.endswith(b"\r\n"):
        faults.append("last line without CR LF")
    if raw.replace(b"\r\n", b"").count(b"\n") or raw.replace(b"\r\n", b"").count(b"\r"):
        faults.append("a line not ended by CR LF")
    text = raw.decode("cp1252")

    eds = configparser.ConfigParser(strict=True, interpolation=None)
    eds.optionxform = str
    try:
        eds.read_string(text)
    except configparser.Error as error:
        print("not a strict INI file: %s" % error)
        return 1

    for section in ("FileInfo", "DeviceInfo", "MandatoryObjects", "OptionalObjects", "ManufacturerObjects"):
        if not eds.has_section(section):
            faults.append("missing [%s]" % section)
    if faults:
        print("\n".join(faults))
        return 1

    info = eds["FileInfo"]
    if info.get("EDSVersion") != "4.0":
        faults.append("EDSVersion is not 4.0")
    for key in ("CreationTime", "ModificationTime"):
        if not TIME.match(info.get(key, "")):
            faults.append("%s %r is no hh:mmAM/PM time" % (key, info.get(key)))
    for key in ("CreationDate", "ModificationDate"):
        if not DATE.match(info.get(key, "")):
            faults.append("%s %r is no mm-dd-yyyy date" % (key, info.get(key)))

    # Object lists: SupportedObjects and numbered entries 1..n, each with its section.
    listed = []
    for name in ("MandatoryObjects", "OptionalObjects", "ManufacturerObjects"):
        section = eds[name]
        count = number(section.get("SupportedObjects", "-1"))
        keys = [k for k in section if k != "SupportedObjects"]
        if sorted(keys, key=int) != [str(i) for i in range(1, count + 1)]:
            faults.append("[%s] lists %s entries, SupportedObjects %d" % (name, len(keys), count))
        for k in keys:
            index = number(section[k])
            listed.append(index)
            if not eds.has_section("%04X" % index):
                faults.append("[%s] %s=0x%04X has no section" % (name, k, index))
    if len(set(listed)) != len(listed):
        faults.append("an object is listed twice")

    subs = {}
    for name in eds.sections():
        match = SUB.match(name)
        if match:
            subs.setdefault(int(match.group(1), 16), []).append(int(match.group(2), 16))
            if name != "%04Xsub%X" % (int(match.group(1), 16), int(match.group(2), 16)):
                faults.append("[%s] is not written in upper-case hexadecimal" % name)

    def entry_ok(name, section):
        if section.get("AccessType") not in ACCESS:
            faults.append("[%s] AccessType %r" % (name, section.get("AccessType")))
        if section.get("PDOMapping") not in ("0", "1"):
            faults.append("[%s] PDOMapping %r" % (name, section.get("PDOMapping")))
        if "DataType" not in section:
            faults.append("[%s] has no DataType" % name)

    for index in listed:
        name = "%04X" % index
        section = eds[name]
        if "SubNumber" in section:
            count = number(section["SubNumber"])
            found = sorted(subs.get(index, []))
            if count != len(found):
                faults.append("[%s] SubNumber %d, %d sub-sections" % (name, count, len(found)))
            # Sub-index 0 of a record is an UNSIGNED8 stating its highest
            # sub-index, never a data variable of its own.
            if 0 not in found:
                faults.append("[%s] has no sub-index 0" % name)
            else:
                sub0 = eds["%ssub0" % name]
                top = number(sub0.get("DefaultValue", "-1"))
                if sub0.get("DataType") != "0x0005":
                    faults.append("[%ssub0] is typed %s, not UNSIGNED8" % (name, sub0.get("DataType")))
                if top != found[-1]:
                    faults.append("[%ssub0] states 0x%X, the highest sub-index is 0x%X" % (name, top, found[-1]))
            for s in found:
                entry_ok("%ssub%X" % (name, s), eds["%ssub%X" % (name, s)])
        else:
            entry_ok(name, section)
            if index in subs:
                faults.append("[%s] has sub-sections but no SubNumber" % name)

    # Every mapping entry names an existing mappable entry of the stated bits.
    for index in listed:
        if not (0x1600 <= index <= 0x17FF or 0x1A00 <= index <= 0x1BFF):
            continue
        for s in sorted(subs.get(index, [])):
            if s == 0:
                continue
            value = number(eds["%04Xsub%X" % (index, s)].get("DefaultValue", "0"))
            target, target_sub, bits = value >> 16, (value >> 8) & 0xFF, value & 0xFF
            name = "%04Xsub%X" % (target, target_sub)
            if not eds.has_section(name):
                faults.append("[%04Xsub%X] maps %s, which does not exist" % (index, s, name))
            elif eds[name].get("PDOMapping") != "1":
                faults.append("[%04Xsub%X] maps %s, which is not mappable" % (index, s, name))
            elif bits != 8:
                faults.append("[%04Xsub%X] maps %d bits" % (index, s, bits))
        entries = number(eds["%04Xsub0" % index].get("DefaultValue", "-1"))
        if entries != len([s for s in subs.get(index, []) if s != 0]):
            faults.append("[%04Xsub0] counts %d entries" % (index, entries))

    info = eds["DeviceInfo"]
    rx = len([i for i in listed if 0x1400 <= i <= 0x15FF])
    tx = len([i for i in listed if 0x1800 <= i <= 0x19FF])
    if info.get("NrOfRXPDO") != str(rx) or info.get("NrOfTXPDO") != str(tx):
        faults.append("NrOfRXPDO/NrOfTXPDO do not match the listed PDOs")

    if faults:
        print("\n".join(faults))
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
