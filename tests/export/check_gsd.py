#!/usr/bin/env python3
"""Independent reader of a modular DP slave's GSD file: checks the text form
(printable ASCII, CR LF, no byte-order mark, comment boxes 85 characters
wide), the balance of the keyword blocks and that the module list agrees with
Max_Module and the data lengths. Prints "ok <modules>" and exits 0, or prints
the first fault and exits 1."""
import re
import sys

BLOCKS = [("Module", "EndModule"), ("PrmText", "EndPrmText"), ("ExtUserPrmData", "EndExtUserPrmData"),
          ("SlotDefinition", "EndSlotDefinition")]
MODULE = re.compile(r'^Module\s*=\s*"[^"]*"\s+(0x[0-9A-Fa-f]{2}(?:,0x[0-9A-Fa-f]{2})*)$')
SLOT = re.compile(r'^Slot\((\d+)\)\s*=\s*"Slot (\d+)"\s+(\d+)\s+(\d+)$')


def fail(message):
    print(message)
    sys.exit(1)


def keyword(line):
    """The keyword of a line "Keyword = value" (or a bare keyword), else None."""
    match = re.match(r"^([A-Za-z0-9_.]+)\s*(?:\(|=|$)", line)
    return match.group(1) if match else None


def value_of(lines, name):
    for line in lines:
        match = re.match(r"^%s\s*=\s*(\d+)$" % re.escape(name), line)
        if match:
            return int(match.group(1))
    fail("no %s line" % name)


def check_text(data):
    if data.startswith(b"\xef\xbb\xbf") or data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        fail("byte-order mark")
    if not data.endswith(b"\r\n"):
        fail("last line not ended by CR LF")
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        fail("a line end other than CR LF")
    lines = data[:-2].split(b"\r\n")
    for n, line in enumerate(lines, start=1):
        if any(b < 0x20 or b > 0x7E for b in line):
            fail("line %d holds a byte that is not printable ASCII" % n)
    lines = [line.decode("ascii") for line in lines]
    for n, line in enumerate(lines, start=1):
        if line.startswith(";*") and len(line) != 85:
            fail("box line %d has %d characters, not 85" % (n, len(line)))
    return lines


def check_blocks(lines):
    ends = {end: begin for begin, end in BLOCKS}
    begins = {begin for begin, _ in BLOCKS}
    open_block = None
    for n, line in enumerate(lines, start=1):
        word = keyword(line)
        if word in begins:
            if open_block:
                fail("line %d: %s inside %s" % (n, word, open_block))
            open_block = word
        elif word in ends:
            if open_block != ends[word]:
                fail("line %d: %s without %s" % (n, word, ends[word]))
            open_block = None
    if open_block:
        fail("%s not closed" % open_block)


def check_modules(lines):
    inputs = outputs = 0
    number = 0
    for n, line in enumerate(lines):
        if keyword(line) != "Module":
            continue
        match = MODULE.match(line)
        if not match:
            fail("line %d: module definition not understood: %r" % (n + 1, line))
        data = [int(b, 16) for b in match.group(1).split(",")]
        number += 1
        if len(data) != 4 or data[3] != number:
            fail("module %d: fourth byte %r" % (number, data[3:4]))
        if n + 1 >= len(lines) or lines[n + 1] != str(number):
            fail("module %d: the line after its definition is not %d" % (number, number))
        if data[0] == 0x42:
            inputs += data[1] + 1
        elif data[0] == 0x82:
            outputs += data[1] + 1
        else:
            fail("module %d: first byte 0x%02X is neither input nor output" % (number, data[0]))
    slots = [SLOT.match(line) for line in lines if line.startswith("Slot(")]
    for s, match in enumerate(slots, start=1):
        if not match or any(int(match.group(g)) != s for g in range(1, 5)):
            fail("slot line %d not understood" % s)
    max_module = value_of(lines, "Max_Module")
    if number != max_module or len(slots) != max_module:
        fail("Max_Module %d, modules %d, slots %d" % (max_module, number, len(slots)))
    max_in, max_out = value_of(lines, "Max_Input_Len"), value_of(lines, "Max_Output_Len")
    if (inputs, outputs) != (max_in, max_out):
        fail("module lengths in %d out %d, declared %d and %d" % (inputs, outputs, max_in, max_out))
    if value_of(lines, "Max_Data_Len") != max_in + max_out:
        fail("Max_Data_Len is not Max_Input_Len + Max_Output_Len")
    return number


def main(path):
    with open(path, "rb") as f:
        lines = check_text(f.read())
    check_blocks(lines)
    print("ok %d" % check_modules(lines))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: check_gsd.py FILE")
    main(sys.argv[1])
