#!/usr/bin/env python3
"""Independent reader of an SNMP converter's bank1.bin.

usage: check_snmp_bank.py BANK MODEL   (MODEL 17: agent, 19: manager)
Prints nothing and exits 0 when the file holds: its model's size, a
parameter block with a valid byte sum at 0x10800, the table addresses the
converter expects, record counts within the tables, and only zero bytes in
the records after the counts. Otherwise prints what is wrong and exits 1.
"""
import struct
import sys

BLOCK = 0x10800
TABLES = 0x11000
LAYOUT = {
    # model: size, [(count offset, address offset, address, records, record size)]
    17: (94208, [(416, 424, 0x68800, 256, 48), (420, 428, 0x6B800, 256, 48)]),
    19: (133120, [(364, 368, 0x68800, 496, 128)]),
}


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def problems(data, model):
    size, tables = LAYOUT[model]
    if len(data) != size:
        return ["size %d, expected %d" % (len(data), size)]
    found = []
    block = data[BLOCK:BLOCK + 2048]
    if sum(block[:2044]) & 0xFFFFFFFF != u32(block, 2044):
        found.append("parameter block sum does not hold")
    if u32(block, 248) != 0x57800:
        found.append("load address at 248 is not 0x57800")
    start = TABLES
    for count_at, address_at, address, records, record_size in tables:
        count = u32(block, count_at)
        if u32(block, address_at) != address:
            found.append("table address at %d is not 0x%X" % (address_at, address))
        if count > records:
            found.append("count at %d is %d, over %d" % (count_at, count, records))
        rest = data[start + min(count, records) * record_size:start + records * record_size]
        if any(rest):
            found.append("records after the count at %d are not zero" % count_at)
        start += records * record_size
    return found


def main():
    if len(sys.argv) != 3 or int(sys.argv[2]) not in LAYOUT:
        print(__doc__)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    found = problems(data, int(sys.argv[2]))
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
