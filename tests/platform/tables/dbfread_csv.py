"""Writes a table as `kaveld dump` does, read by python3-dbfread (an independent reader).

usage: /usr/bin/python3 dbfread_csv.py TABLE > CSV

The deletion flags are read from the file directly (dbfread keeps deleted records apart);
every field value comes from dbfread. Numbers are printed as their stored digits, but
only after checking that dbfread's value is the number those digits say.
"""
import sys
from decimal import Decimal

from dbfread import DBF


def csv_cell(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def cell(field, value, raw):
    t = field.type
    if t == 'C':
        return raw.rstrip(b' ').decode('latin-1')
    if t in 'NF':
        digits = raw.strip(b' ').decode('latin-1')
        if value is not None and float(digits) != float(value):
            raise SystemExit('%s: %r reads as %r' % (field.name, digits, value))
        return digits
    if value is None:
        return ''
    if t == 'D':
        return value.strftime('%Y%m%d')
    if t == 'T':
        return value.strftime('%Y%m%d%H%M%S')
    if t == 'L':
        return 'T' if value else 'F'
    if t == 'M':
        return value
    if t == 'I':
        return str(value)
    if t == 'Y':
        return '%.4f' % Decimal(value)
    if t == 'B':
        return repr(float(value))
    return ''


def main(path):
    table = DBF(path, load=False, encoding='latin-1', raw=False)
    raw_table = DBF(path, load=False, encoding='latin-1', raw=True)
    with open(path, 'rb') as f:
        data = f.read()
    head = table.header
    flags = [data[head.headerlen + i * head.recordlen] for i in range(head.numrecords)]
    live = iter(zip(table, raw_table))
    dead = iter(zip(table.deleted, raw_table.deleted))
    out = sys.stdout.buffer
    out.write(('_deleted,' + ','.join(f.name.upper() for f in table.fields) + '\n').encode('latin-1'))
    for flag in flags:
        record, raw = next(dead) if flag == ord('*') else next(live)
        cells = ['*' if flag == ord('*') else '']
        for f in table.fields:
            cells.append(csv_cell(cell(f, record[f.name], raw[f.name])))
        out.write((','.join(cells) + '\n').encode('latin-1'))


if __name__ == '__main__':
    main(sys.argv[1])
