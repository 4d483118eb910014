#!/usr/bin/env python3
"""Writes the golden box files of the store tests, independently of the C++ code.

Only the standard library's struct and zlib are used, so the bytes follow the
box format as documented rather than as our writer happens to produce them.
Run it from this folder; the files it writes are committed beside it.
"""
import struct
import zlib


def key(k):
    if isinstance(k, int):
        return struct.pack('<BI', 0, k)
    raw = k.encode('utf-8')
    return struct.pack('<BB', 1, len(raw)) + raw


def text(s):
    raw = s.encode('utf-8')
    return struct.pack('<I', len(raw)) + raw


def value(v):
    """v is a (kind, data) pair, so that lists keep their declared kind."""
    kind, data = v
    if kind == 'null':
        return b'\x00'
    if kind == 'int':
        return b'\x01' + struct.pack('<d', float(data))
    if kind == 'real':
        return b'\x02' + struct.pack('<d', data)
    if kind == 'bool':
        return b'\x03' + bytes([1 if data else 0])
    if kind == 'text':
        return b'\x04' + text(data)
    if kind == 'bytes':
        return b'\x05' + struct.pack('<I', len(data)) + bytes(data)
    if kind == 'ints':
        return b'\x06' + struct.pack('<I', len(data)) + b''.join(struct.pack('<d', float(x)) for x in data)
    if kind == 'reals':
        return b'\x07' + struct.pack('<I', len(data)) + b''.join(struct.pack('<d', x) for x in data)
    if kind == 'bools':
        return b'\x08' + struct.pack('<I', len(data)) + bytes(1 if x else 0 for x in data)
    if kind == 'texts':
        return b'\x09' + struct.pack('<I', len(data)) + b''.join(text(x) for x in data)
    if kind == 'list':
        return b'\x0a' + struct.pack('<I', len(data)) + b''.join(value(x) for x in data)
    if kind == 'map':
        return b'\x0b' + struct.pack('<I', len(data)) + b''.join(value(k) + value(x) for k, x in data)
    if kind == 'refs':
        box, keys = data
        return b'\x0c' + struct.pack('<IB', len(keys), len(box)) + box.encode('ascii') + b''.join(key(k) for k in keys)
    if kind == 'local-time':
        return b'\x10' + struct.pack('<d', float(data))
    if kind == 'big':
        return b'\x11' + bytes([len(data)]) + data.encode('ascii')
    if kind == 'time':
        millis, utc = data
        return b'\x12' + struct.pack('<d', float(millis)) + bytes([1 if utc else 0])
    if kind == 'record':
        type_id, fields = data
        return bytes([32 + type_id, len(fields)]) + b''.join(bytes([n]) + value(x) for n, x in fields)
    raise ValueError(kind)


def frame(k, v=None, crc_start=0):
    body = key(k) + (b'' if v is None else value(v))
    head = struct.pack('<I', 4 + len(body) + 4) + body
    return head + struct.pack('<I', zlib.crc32(head, crc_start))


# The operations of typed_values.cbox; the C++ test repeats them and expects
# the same bytes.
TYPED_VALUES = [
    ('lang', ('text', 'ru')),
    ('awaySecs', ('int', 320)),
    ('volume', ('real', 0.75)),
    ('presence', ('bool', True)),
    ('proxies', ('texts', ['sip:a.example', 'sip:b.example;transport=tcp'])),
    ('favs', ('ints', [3, 1, 2])),
    ('nothing', ('null', None)),
    (7, ('bytes', [0, 1, 255])),
    ('reals', ('reals', [1.5, -2.0])),
    ('flags', ('bools', [True, False])),
    ('mixed', ('list', [('int', 1), ('text', 'x'), ('null', None), ('bools', [True])])),
    ('map', ('map', [(('text', 'a'), ('int', 1)), (('int', 2), ('text', 'b'))])),
    ('when', ('time', (1700000000123, True))),
    ('old', ('local-time', 1600000000000)),
    ('big', ('big', '-123456789012345678901234567890')),
    ('refs', ('refs', ('chat-messages', [1, 'k']))),
    ('привет', ('text', 'мир')),
    ('lang', ('text', 'en')),
    ('nothing', None),
    (7, None),
]


def main():
    with open('typed_values.cbox', 'wb') as out:
        for k, v in TYPED_VALUES:
            out.write(frame(k, v))


if __name__ == '__main__':
    main()
