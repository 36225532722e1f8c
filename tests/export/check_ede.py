#!/usr/bin/env python3
"""Independent reader of an EDE file (layout 2): reads it with the csv module
and checks the layout. Prints "ok <object lines>" and exits 0, or prints the
first fault and exits 1."""
import csv
import io
import sys

HEADER = ["PROJECT_NAME", "VERSION_OF_REFERENCEFILE", "TIMESTAMP_OF_LAST_CHANGE",
          "AUTHOR_OF_LAST_CHANGE", "VERSION_OF_LAYOUT", "# mandatory", "# keyname"]


def fail(message):
    print(message)
    sys.exit(1)


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf") or data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        fail("byte-order mark")
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        fail("a line end other than CR LF")
    if not data.endswith(b"\r\n"):
        fail("last line not ended by CR LF")
    text = data.decode("cp1252")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
    if len(rows) < len(HEADER):
        fail("fewer than seven header lines")
    for i, first in enumerate(HEADER):
        if rows[i][0] != first:
            fail("header line %d starts with %r, not %r" % (i + 1, rows[i][0], first))
    if rows[4][1] != "2":
        fail("layout version %r" % rows[4][1])
    devices = set()
    for n, row in enumerate(rows[len(HEADER):], start=len(HEADER) + 1):
        if len(row) != 8 or row[7] != "":
            fail("line %d has %d fields, not seven each ended by ';'" % (n, len(row)))
        for column in (3, 4):
            if not row[column].isdigit():
                fail("line %d: %r in column %d is no integer" % (n, row[column], column + 1))
        devices.add(row[1])
    if len(devices) > 1:
        fail("more than one device instance: %s" % sorted(devices))
    print("ok %d" % (len(rows) - len(HEADER)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: check_ede.py FILE")
    main(sys.argv[1])
