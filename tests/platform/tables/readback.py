"""Reads a table with python3-dbfread and with python3-dbf and prints every record as
each of them sees it, one line per record and reader:

    READER RECNO DELETED VALUE...

DELETED is 0 or 1; each VALUE is the hex of the value's bytes (code page 437), "-" when
empty: character values without trailing blanks, numbers with the field's decimals,
dates as YYYYMMDD, logicals T or F, memo text as stored.

usage: /usr/bin/python3 readback.py TABLE
"""
import sys

import dbf
from dbfread import DBF


def shown(kind, decimals, value):
    if value is None:
        return '-'
    if kind == 'C':
        text = value.rstrip(' ')
    elif kind in 'NF':
        text = '%.*f' % (decimals, value)
    elif kind == 'D':
        text = value.strftime('%Y%m%d')
    elif kind == 'L':
        text = 'T' if value else 'F'
    else:
        text = value
    return text.encode('cp437').hex() or '-'


def with_dbfread(path):
    table = DBF(path, load=True, encoding='cp437')
    kinds = [(f.name, f.type, f.decimal_count) for f in table.fields]
    with open(path, 'rb') as f:
        data = f.read()
    live, dead = iter(table.records), iter(table.deleted)
    for n in range(table.header.numrecords):
        flag = data[table.header.headerlen + n * table.header.recordlen]
        record = next(dead) if flag == ord('*') else next(live)
        values = [shown(t, d, record[name]) for name, t, d in kinds]
        print('dbfread', n + 1, int(flag == ord('*')), *values)


def with_dbf(path):
    table = dbf.Table(path, codepage='cp437')
    table.open(dbf.READ_ONLY)
    kinds = []
    for name in table.field_names:
        info = table.field_info(name)
        kinds.append((name, chr(info.field_type), info.decimal))
    for n, record in enumerate(table):
        values = [shown(t, d, record[name]) for name, t, d in kinds]
        print('dbf', n + 1, int(dbf.is_deleted(record)), *values)
    table.close()


if __name__ == '__main__':
    with_dbfread(sys.argv[1])
    with_dbf(sys.argv[1])
