#!/usr/bin/env python3
"""Independent reader of a KNX or DMX bank1.bin: checks the size, parameter
block B (its sum and fixed values) and the table behind it.

usage: check_bank1_block_b.py knx|dmx FILE
Prints "ok" and exits 0, or prints what is wrong and exits 1."""
import struct
import sys

LAYOUTS = {
    # kind: (file size, block offset, load address, table address at 444/448, defaults address at 480)
    "knx": (79872, 0x13000, 0x55000, 0x65800, 0),
    "dmx": (70144, 0x10800, 0x57800, 0, 0x68800),
}
KNX_TABLE, KNX_RECORDS, KNX_RECORD = 0x10800, 512, 20


def problems(kind, data):
    size, at, load, table, defaults = LAYOUTS[kind]
    if len(data) != size:
        return ["size %d, expected %d" % (len(data), size)]
    block = data[at:at + 2048]
    found = []
    u32 = lambda o: struct.unpack_from("<I", block, o)[0]
    u16 = lambda o: struct.unpack_from("<H", block, o)[0]
    if sum(block[:2044]) & 0xFFFFFFFF != u32(2044):
        found.append("block sum does not match")
    expected = {"fixed 125000": (u32(0), 125000), "fixed 3671": (u16(460), 3671),
                "fixed 10000": (u16(52), 10000), "load address": (u32(248), load),
                "table address": (u32(444), table), "table address copy": (u32(448), table),
                "defaults address": (u32(480), defaults)}
    for name, (got, want) in expected.items():
        if got != want:
            found.append("%s is %d, expected %d" % (name, got, want))
    if block[436:444] != bytes([8] * 8):
        found.append("bytes 436..443 are not eight 8s")
    if kind == "knx":
        count = u32(456)
        if count > KNX_RECORDS:
            found.append("record count %d beyond %d" % (count, KNX_RECORDS))
        tail = data[KNX_TABLE + count * KNX_RECORD:KNX_TABLE + KNX_RECORDS * KNX_RECORD]
        if any(tail):
            found.append("records past the count are not zero")
    else:
        if u32(1792) != 0:
            found.append("count of type 18 is not zero")
    return found


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in LAYOUTS:
        print(__doc__)
        return 2
    with open(sys.argv[2], "rb") as f:
        found = problems(sys.argv[1], f.read())
    print("\n".join(found) if found else "ok")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
